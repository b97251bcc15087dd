#include "platform/forms/alignment.h"

void AlignControls(RECT room, const std::vector<TControl*>& controls) {
  const TAlign order[] = {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient};
  for (TAlign align : order) {
    for (TControl* c : controls) {
      if (c->Align != align || !c->Visible()) continue;
      const int width = room.right - room.left, height = room.bottom - room.top;
      switch (align) {
        case TAlign::alTop:
          c->SetBounds(room.left, room.top, width, c->Height);
          room.top += c->Height;
          break;
        case TAlign::alBottom:
          c->SetBounds(room.left, room.bottom - c->Height, width, c->Height);
          room.bottom -= c->Height;
          break;
        case TAlign::alLeft:
          c->SetBounds(room.left, room.top, c->Width, height);
          room.left += c->Width;
          break;
        case TAlign::alRight:
          c->SetBounds(room.right - c->Width, room.top, c->Width, height);
          room.right -= c->Width;
          break;
        default:
          c->SetBounds(room.left, room.top, width, height);
          break;
      }
    }
  }
}
