#pragma once
// The PNG of a graph, painted by the window layer's graph painter on the offscreen platform.
// The painter lives in a module of its own (libkovarin_graph_png.so beside kovarin-cli), loaded
// only by `graph --png`: every other command starts without loading Qt.
#include <string>

#include "model/GraphPicture.h"

namespace kov::cli {

// The module's one entry point: fills png with the encoded image, or error with why not.
// Returns 0 when it did.
using GraphPngEntry = int(const GraphPicture* picture, std::string* png, std::string* error);
inline constexpr char kGraphPngEntry[] = "kovarin_graph_png";
inline constexpr char kGraphPngModule[] = "libkovarin_graph_png.so";

// Loads the module (once) and encodes the picture; false with error set when it cannot.
bool EncodeGraphPng(const GraphPicture& picture, std::string& png, std::string& error);

}  // namespace kov::cli
