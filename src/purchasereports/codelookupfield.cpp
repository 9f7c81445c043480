/*
 * Checks a typed code through a search function supplied by the window and fills in the code and
 * name found. Button, Enter, leaving the box and the window's OK all end in check(), which
 * remembers the last code found and the last one refused, so neither has to be searched again
 * needlessly.
 */
#include "purchasereports/codelookupfield.h"

#include "platform/forms/leavecheck.h"

#include "core/errorhandling.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

CodeLookupField::CodeLookupField(QWidget *window, QLineEdit *code, QLineEdit *name,
                                 QPushButton *button, QWidget *cancel, QString source,
                                 Search search)
    : QObject(window), m_code(code), m_name(name), m_cancel(cancel), m_source(std::move(source)),
      m_search(std::move(search))
{
    code->installEventFilter(this);
    connect(button, &QPushButton::clicked, this, [this] {
        runEvent(m_source + QStringLiteral("cmdSearch_Click"), [this](Proc &) { check(); });
    });
    // Leaving any control other than the code box passes at once.
    new LeaveCheck(window, {cancel},
                   [this](QWidget *old, QWidget *) { return old != m_code || left(); });
}

bool CodeLookupField::check()
{
    const QString typed = m_code->text().trimmed();
    if (typed.isEmpty()) {
        m_name->clear();
        return true;
    }
    // The comparison uses the text as typed, so an added blank leads to a new search.
    if (!m_found.isEmpty() && m_code->text() == m_found)
        return true;
    const std::optional<Found> found = m_search(m_code->text());
    if (!found) {
        // Kept for confirm(), which refuses this same text without asking again.
        m_failed = m_code->text();
        return false;
    }
    m_code->setText(found->code);
    m_name->setText(found->name);
    m_found = found->code;
    return true;
}

bool CodeLookupField::confirm()
{
    if (m_code->text().trimmed().isEmpty() || m_code->text() == m_found)
        return true;
    // An unchanged refused code skips the search; an edited one gets its check here.
    if (m_code->text() != m_failed && check())
        return true;
    m_code->setFocus();
    return false;
}

bool CodeLookupField::eventFilter(QObject *watched, QEvent *event)
{
    // Deferred until the current event is done, since a mouse click that brings the focus would
    // otherwise undo the selection.
    if (watched == m_code && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, m_code, [code = m_code] { code->selectAll(); });
    if (watched == m_code && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            runEvent(m_source + m_code->objectName() + QStringLiteral("_KeyPress"),
                     [this](Proc &) { check(); });
    }
    return QObject::eventFilter(watched, event);
}

bool CodeLookupField::left()
{
    // A hidden box must not hold the focus.
    if (!m_code->isVisible())
        return true;
    // If the check raises an error the assignment is skipped, so the focus may still move on.
    bool passed = true;
    runEvent(m_source + m_code->objectName() + QStringLiteral("_Validate"),
             [this, &passed](Proc &) { passed = check(); });
    return passed;
}
