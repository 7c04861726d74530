#pragma once

#include <string>

// Draws an SVG document into a PNG file of the document's own size, with
// librsvg and cairo. False, with the reason in `error`, when either fails.
bool writeSvgAsPng(const std::string& svg, const std::string& pngPath, std::string& error);
