// The numbers of the panel's layout, in pixels: the components stand one
// below the other in a column, with a border around it.
#pragma once

namespace layout {

// Below each component, before the next one.
constexpr int kComponentGap = 13;
// Below a component's label, and between the boxes of a check group.
constexpr int kInnerGap = 3;

// The fields made at a set width: text and path fields, and number fields.
constexpr int kTextFieldWidth = 350;
constexpr int kNumberFieldWidth = 150;

// Around the column of components and the run button.
constexpr int kPanelBorder = 15;
// The column's least size: a window without components still shows its button.
constexpr int kColumnMinWidth = 200;
constexpr int kColumnMinHeight = 25;

}  // namespace layout
