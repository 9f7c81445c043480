#pragma once

#include <QPushButton>

// A flat button showing a caption or a picture on a back colour, as the toolbar's alert and
// tool buttons are. Colours are 0xBBGGRR numbers (blue in the highest byte).
class AlertButton : public QPushButton
{
    Q_OBJECT
public:
    explicit AlertButton(QWidget *parent = nullptr);

    quint32 BackColor() const { return m_backColor; }
    // Paints the button in the colour; 0xBBGGRR.
    void setBackColor(quint32 bgr);
    // The Qt colour of a 0xBBGGRR number.
    static QColor fromBgr(quint32 bgr);

private:
    void applyStyle();
    quint32 m_backColor = 0xC0C0C0;
    bool m_hasBackColor = false;
};
