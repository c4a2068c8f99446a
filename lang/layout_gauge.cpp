// The middle column: gauge, paint box, scale picture, value edit and scale
// labels as one centred row, and the threshold wait bar with its label.

#include "lang/layout_rules.h"

namespace lang::layout {

// The value edit, a 12 px gap and the gauge form a stack centred in sPanel3;
// the two halves truncate one by one. The scale labels step by 115 px from
// 20 px above the scale's top, so "3.0" is level with the top tick.
void gaugeVertical(Rules& r)
{
  r.setTop("cZone1",
           (r.height("sPanel3") - r.height("cZone1")) / 2 + r.height("edValue") / 2 + 6);
  r.setTop("PaintBox1", r.top("cZone1"));
  r.setTop("Image1", r.top("cZone1"));
  r.setTop("edValue", r.top("cZone1") - 12 - r.height("edValue"));
  r.setTop("Label4", r.top("Image1") - 20);
  r.setTop("Label3", r.top("Label4") + 115);
  r.setTop("Label2", r.top("Label3") + 115);
  r.setTop("Label1", r.top("Label2") + 115);
}

// Gauge, 25 px, scale, 20 px, label column: 45 is the two gaps.
void gaugeHorizontal(Rules& r)
{
  r.setLeft("cZone1", (r.width("sPanel3") - 45 - r.width("cZone1") - r.width("Image1") -
                       r.width("Label1")) /
                          2);
  r.setLeft("PaintBox1", r.left("cZone1"));
  r.setLeft("edValue", (r.width("cZone1") - r.width("edValue")) / 2 + r.left("cZone1"));
  r.setLeft("Image1", r.left("cZone1") + r.width("cZone1") + 25);
  r.setLeft("Label1", r.left("Image1") + r.width("Image1") + 20);
  r.setLeft("Label2", r.left("Label1"));
  r.setLeft("Label3", r.left("Label1"));
  r.setLeft("Label4", r.left("Label1"));
}

void waitBarHorizontal(Rules& r)
{
  r.setLeft("pbWaitTres", (r.width("sPanel3") - r.width("pbWaitTres")) / 2);
  r.setLeft("lbWaitTres", (r.width("sPanel3") - r.width("lbWaitTres")) / 2);
}

}  // namespace lang::layout
