#pragma once
// Plays a graph's drawing list onto an image at device pixels, without antialiasing: the one
// painter of the graph screens and of kovarin-cli's pictures.
#include <QImage>
#include <QPainter>

#include "model/GraphPicture.h"

namespace kov::ui {

// Plays every operation in order onto painter, whose device is at least 240 x 270.
void PaintGraph(QPainter& painter, const GraphPicture& picture);
// A 240 x 270 image (RGB32, white at first) with the picture on it.
QImage GraphImage(const GraphPicture& picture);

}  // namespace kov::ui
