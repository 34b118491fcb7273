#pragma once
// The Qt application of the tool's module, for painting without a screen.

#include <QGuiApplication>

#include <memory>

namespace nimbulon {

// A Qt application for painting without a screen, for as long as it lives.
// Qt's notes about the desktop it does not use are no output of this tool;
// its errors still are.
std::unique_ptr<QGuiApplication> StartPainting();

}  // namespace nimbulon
