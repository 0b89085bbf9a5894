#pragma once
// Pictures of the command buttons, drawn here so that they look the same
// whatever icon theme the desktop has.

#include <QIcon>

namespace quorvane {

[[nodiscard]] QIcon OpenIcon();      // 16 x 16, a folder
[[nodiscard]] QIcon SaveIcon();      // 16 x 16, a diskette
[[nodiscard]] QIcon ExtractIcon();   // 16 x 16, a page of text lines
[[nodiscard]] QIcon FindFieldIcon(); // 23 x 23, a magnifying glass

} // namespace quorvane
