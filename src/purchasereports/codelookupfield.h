#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class QWidget;

// A code box with its "..." button and the name box beside it: the check runs when the focus
// leaves the box (for any control of the window but `cancel`), on Enter in the box and on the
// button. A blank code empties the name box and looks nothing up; otherwise `search` is asked
// for the code and name. A code that finds nothing keeps the focus in the box when the check
// ran because the focus left it; no message is shown and the name box keeps its text. A code
// the last check found passes again without a second lookup.
class CodeLookupField : public QObject
{
    Q_OBJECT
public:
    struct Found {
        QString code;
        QString name;
    };
    using Search = std::function<std::optional<Found>(const QString &code)>;

    CodeLookupField(QWidget *window, QLineEdit *code, QLineEdit *name, QPushButton *button,
                    QWidget *cancel, QString source, Search search);

    // The check; false when a code found nothing.
    bool check();
    // What OK asks before it runs: the check of a code not checked yet; false for a blank-free
    // code that found nothing (the focus then goes back to the box, without a second lookup).
    bool confirm();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool left();

    QLineEdit *m_code;
    QLineEdit *m_name;
    QWidget *m_cancel;
    QString m_source;
    Search m_search;
    QString m_found;
    QString m_failed;
};
