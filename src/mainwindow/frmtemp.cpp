/*
 * Builds and lays out a white borderless backdrop with pictures, a saying and a verse. The
 * constructor creates the child widgets and starts a ten-second timer; the first show event runs
 * Form_Load, which sizes the window, places its parts, reads the day's saying and decides which
 * clips show. Form_Load also installs an event filter on the work area, so that a resize there
 * runs placeSaying again and keeps the saying at the visible right edge. Layout is computed in
 * twips and divided into pixels when a widget is moved.
 */
#include "mainwindow/frmtemp.h"

#include "core/clientprofile.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "mainwindow/pictures.h"
#include "mainwindow/procedures.h"
#include "platform/forms/windowregistry.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace
{

// Fifteen twips make one pixel at 96 dots per inch. The divisions are integer ones and drop the
// remainder: 28700 twips become 1913 pixels, and 1913 pixels read back through twips() give 28695.
constexpr int kTwips = 15;

// Positions and sizes are kept in twips, as the layout rules are written in them.
void place(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(left / kTwips, top / kTwips, width / kTwips, height / kTwips);
}

int twips(int pixels)
{
    return pixels * kTwips;
}

QLabel *picture(QWidget *parent, const char *name, int width, int height)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setScaledContents(true);
    l->resize(width / kTwips, height / kTwips);
    return l;
}

QProgressBar *clip(QWidget *parent, const char *name)
{
    auto *a = new QProgressBar(parent);
    a->setObjectName(QString::fromLatin1(name));
    // A busy indicator stands in for the clip.
    a->setRange(0, 0);
    a->setTextVisible(false);
    a->resize(600 / kTwips, 255 / kTwips);
    a->setStyleSheet(QStringLiteral("QProgressBar { background: white; border: none; }"));
    return a;
}

// The saying's text as the window shows it: without the character of code 236.
QString cleaned(const QString &text)
{
    QString t = text;
    t.remove(QChar(0x00EC));
    return t;
}

} // namespace

frmTemp::frmTemp(QWidget *parent) : QWidget(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmTemp"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    Image1 = picture(this, "Image1", 16200, 1200);
    Image1->setPixmap(emblemPicture(QSize(64, 64), false));
    Image1->hide();
    // The full picture is drawn when a hospital's backdrop shows it: it is the largest of the
    // window's drawings, and the start waits for it.
    Image2 = picture(this, "Image2", 16200, 9000);
    Image2->hide();
    Image3 = picture(this, "Image3", 4500, 2250);
    Image3->setPixmap(emblemPicture(QSize(300, 150), true));

    Label1 = new QLabel(QStringLiteral("Powered by Zevororoz"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->resize(4500 / kTwips, 255 / kTwips);

    const QString green = QStringLiteral("QLabel { color: #008000; }");
    lblSaying = new QLabel(QStringLiteral("Welcome to Zevororoz."), this);
    lblSaying->setObjectName(QStringLiteral("lblSaying"));
    lblSaying->setWordWrap(true);
    lblSaying->setAlignment(Qt::AlignRight | Qt::AlignTop);
    lblSaying->setStyleSheet(green);
    place(lblSaying, 0, 300, 6000, 1200);
    lblVerse = new QLabel(QString(), this);
    lblVerse->setObjectName(QStringLiteral("lblVerse"));
    lblVerse->setWordWrap(true);
    lblVerse->setStyleSheet(green);
    place(lblVerse, 300, 300, 6000, 1200);

    Animation1 = clip(this, "Animation1");
    Animation1->hide();
    Animation2 = clip(this, "Animation2");
    Animation3 = clip(this, "Animation3");

    Timer1 = new QTimer(this);
    Timer1->setInterval(10000);
    connect(Timer1, &QTimer::timeout, this, &frmTemp::Timer1_Timer);
    // The ten seconds count from construction, not from the first show. The timer repeats, so once
    // the saying is loaded, later ticks set the same text again.
    Timer1->start();
}

void frmTemp::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_loaded)
        Form_Load();
}

void frmTemp::Form_Load()
{
    if (m_loaded)
        return;
    // Set before the work starts, so a load that fails halfway is not tried again at the next
    // show.
    m_loaded = true;
    try {
        const QScreen *screen = QGuiApplication::primaryScreen();
        const int screenWidth = twips(screen ? screen->geometry().width() : 1024);
        const QWidget *main =
            WindowRegistry::mdiArea() ? WindowRegistry::mdiArea()->window() : nullptr;
        // A missing screen counts as 1024 pixels wide and a missing main window as 641 high. On a
        // 1920 pixel screen the width below is 28800 - 100 = 28700 twips, and a 1000 pixel main
        // window gives a height of 15000 + 2500 = 17500.
        const int mainHeight = twips(main ? main->height() : 641);

        const int left = 0;
        const int width = screenWidth - 100;
        const int height = mainHeight + 2500;
        resize(width / kTwips, height / kTwips);
        if (QMdiSubWindow *frame = WindowRegistry::childFrame(this))
            frame->setGeometry(left / kTwips, 0, width / kTwips, height / kTwips);

        const int image1Height = twips(Image1->height());
        place(Image1, left, 100, width, image1Height);
        placeSaying();
        // The window is as wide as the screen; a main window that is not maximised shows its
        // left part only, and the saying follows the area's edge.
        if (QMdiArea *area = WindowRegistry::mdiArea())
            area->viewport()->installEventFilter(this);
        const int image3Width = twips(Image3->width());
        const int image3Height = twips(Image3->height());
        const int image3Left = (width - image3Width) / 2;
        // With a height of 17500 twips and Image1 1200 high, (17500 - 1200) / 2.3 is cut to 7086;
        // plus 1200 this gives 8286, so Image3 stands 552 pixels down. Label1 and the clips are
        // placed from this figure.
        const int middle = int((height - image1Height) / 2.3) + image1Height;
        Image3->move(image3Left / kTwips, middle / kTwips);
        const int label1Width = twips(Label1->width());
        const int label1Left = image3Left + image3Width - label1Width;
        const int label1Top = middle + image3Height;
        Label1->move(label1Left / kTwips, label1Top / kTwips);
        const int a3Width = twips(Animation3->width());
        const int a2Width = twips(Animation2->width());
        Animation3->move((label1Left - a3Width) / kTwips, label1Top / kTwips);
        Animation2->move((label1Left - a3Width - a2Width) / kTwips, label1Top / kTwips);

        // The server's date as the login read it spares the start a round trip.
        const QDate loginDay = session().LoginDate.date();
        Recordset rs =
            loginDay.isValid() ? sayingOfTheDay(loginDay) : sayingOfTheDay(session().connection());
        // With no row the welcome text stays and the load goes on to the clips and the backdrop;
        // with a null column it ends before both.
        if (!rs.isEOF()) {
            // A missing saying is a failure like any other: the load ends here.
            for (const char *column : {"Saying", "Saying2", "verse"}) {
                if (rs.isNull(QLatin1String(column)))
                    return;
            }
            // All three texts are read before a label changes, so a read that throws leaves the
            // window with its earlier texts.
            const QString saying = cleaned(rs.text(QStringLiteral("Saying")));
            const QString saying2 = cleaned(rs.text(QStringLiteral("Saying2")));
            const QString verse = cleaned(rs.text(QStringLiteral("verse")));
            lblSaying->setText(saying);
            lblVerse->setText(verse);
            m_saying2 = saying2;
        }

        const auto clipFile = [](const char *name) {
            return BuildPath(programFolder(), QString::fromLatin1(name));
        };
        const auto open = [](QProgressBar *animation, const QString &file) {
            const bool present = FileExists(file);
            animation->setVisible(present);
            animation->setToolTip(present ? file : QString());
        };
        open(Animation2, clipFile("VANTORCREST.avi"));
        open(Animation2, clipFile("VQM.avi"));
        open(Animation3, clipFile("ZWQ.avi"));

        if (ClientProfile::current().backdropPicture()) {
            lblSaying->hide();
            Image2->setPixmap(emblemPicture(QSize(900, 600), true));
            Image2->show();
            place(Image2, left, 0, width, height);
            // Image2 covers the whole window once raised, so the verse and the credit line have to
            // be raised after it to stay visible.
            Image2->raise();
            lblVerse->raise();
            Label1->raise();
            Animation2->hide();
            Animation3->hide();
        }
    } catch (...) {
        // The backdrop is decoration: whatever failed, the window stays as far as it got.
    }
}

void frmTemp::placeSaying()
{
    // The edge is the nearer of the window's own right side and the work area's, measured from
    // this window's left. With a 1200 pixel viewport and the window at 0, right is 18000 twips;
    // less the label's 6000 and a margin of 300 this leaves 11700, or 780 pixels. In a narrow area
    // the position stops at 0 rather than going negative.
    int right = twips(width());
    if (const QMdiArea *area = WindowRegistry::mdiArea()) {
        const QWidget *frame = WindowRegistry::childFrame(this);
        // The sub-window's offset in the viewport plus this widget's offset inside the sub-window,
        // which is not zero when the frame has a border.
        const int left = frame ? frame->x() + mapTo(frame, QPoint(0, 0)).x() : 0;
        right = std::min(right, twips(area->viewport()->width() - left));
    }
    lblSaying->move(std::max(0, (right - twips(lblSaying->width()) - 300) / kTwips),
                    lblSaying->y());
}

bool frmTemp::eventFilter(QObject *watched, QEvent *event)
{
    // The resize is only observed: the base class returns false, so the viewport still handles it.
    if (event->type() == QEvent::Resize && m_loaded)
        placeSaying();
    return QWidget::eventFilter(watched, event);
}

void frmTemp::Timer1_Timer()
{
    lblSaying->setText(m_saying2);
}
