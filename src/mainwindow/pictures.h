#pragma once

#include <QIcon>
#include <QPixmap>

// The main window's pictures, drawn rather than shipped as files.

// Picture n (1 to 7) of the toolbar's picture list, 32 by 32: 1 purchase recording,
// 2 withdrawal posting, 3 return to supplier, 4 stock card, 5 physical count, 6 purchase order,
// 7 purchase requisition. Null for any other number.
QPixmap toolbarImage(int index);
// The program's icon.
QIcon programIcon();
// The rounds button's picture, 32 by 32.
QPixmap roundsPicture();
// The program's emblem at the given size: the welcome window's background and the backdrop's
// pictures.
QPixmap emblemPicture(const QSize &size, bool withTitle);
