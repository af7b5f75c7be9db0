#pragma once

class QWidget;

// The window's designed size, smaller where the screen's free area (less the frame the
// window system adds) is smaller, but never below the minimum its layout needs; centred in
// that area, with the title bar inside it where the window is larger. A window system that
// frames the window only later is allowed the frame the style knows. For a shown window.
void FitIntoAvailableArea(QWidget& window);
