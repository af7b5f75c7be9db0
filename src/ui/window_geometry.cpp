/*
 * Shrinks a shown window to the screen's free area minus its frame, then centres the framed window
 * in that area.
 */
#include "window_geometry.h"

#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>

void FitIntoAvailableArea(QWidget& window)
{
    const QRect available = window.screen()->availableGeometry();
    const QStyle& style = *window.style();
    const int border = style.pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &window);
    // A window that is not yet framed reports no frame, so the style's borders and title bar set
    // the least frame.
    const QSize frame
        = (window.frameGeometry().size() - window.size())
              .expandedTo({2 * border, style.pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window) + 2 * border});
    window.resize(window.size().boundedTo(available.size() - frame));
    QRect framed(QPoint(), window.size() + frame);
    framed.moveCenter(available.center());
    window.move(std::max(framed.left(), available.left()), std::max(framed.top(), available.top()));
}
