#pragma once
// The pictures of the small administration dialogs, drawn rather than shipped:
// a banner across the top of the lock and password dialogs and the upright
// picture of the About window.
#include <QPixmap>
#include <QString>

// A banner of the given size with a padlock and the title on a blue band.
QPixmap DrawBanner(const QSize &size, const QString &title);

// The About window's picture: the product name over a stylised transcript page.
QPixmap DrawAboutPicture(const QSize &size);
