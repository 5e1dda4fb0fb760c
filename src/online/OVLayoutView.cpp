#include "online/OVLayoutView.h"

void OVLayoutView::layoutSubviews() {
  if (onLayout) onLayout();
}
