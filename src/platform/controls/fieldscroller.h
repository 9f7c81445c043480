#pragma once

#include <QScrollArea>

// The fields of an entry page, scrolled up and down when the window is lower than they are, so
// that the page's commands, laid out beside it rather than in it, stay in sight. It never
// scrolls sideways: it is as wide as its fields need, and asks for their whole height. It takes
// no focus of its own; a field that gets the focus, by the keys or from the program, is scrolled
// into view. The wheel scrolls the fields wherever the pointer is: a list or date box takes the
// wheel only while it has the focus, so that a page scrolled past it does not change it.
class FieldScroller : public QScrollArea
{
public:
    // Fields set with setWidget follow the scroller's width when they have a layout, and keep
    // their size when they are placed by hand.
    explicit FieldScroller(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // What the fields ask for: their least size (minimum) or their own (preferred).
    QSize fieldsSize(bool least) const;
};
