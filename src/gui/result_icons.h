#pragma once

#include <QIcon>

namespace kestrum {

// The icons of the result tree, drawn as vectors so that they stay crisp at any scale.

// The icon of a node by the compare library's image index: the root, the groups, object
// kinds (with a red cross for DROP statements), columns, constraints and statements.
QIcon NodeKindIcon(int imageIndex);

// The state icon of a node (state_image values). iconSet is the option
// LookAndFeelStatusIconSet: 0 missing / extra marks, 1 source / target marks dimmed,
// 2 source / target marks.
QIcon StateIcon(int stateImage, int iconSet);

// Two arrows in opposite directions: Switch Source and Target.
QIcon SwitchIcon();

} // namespace kestrum
