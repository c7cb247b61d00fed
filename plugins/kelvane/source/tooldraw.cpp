// The tool's viewport drawing: box, handles of the active sub-tool and the button bar.
#include "kelvane.h"

#include <cmath>

namespace {

const Vector kWhiteish(0.9f, 0.9f, 0.9f);
const Vector kUntinted(1, 1, 1);
// Both lists are given room up front so drawing does not grow them step by step.
constexpr size_t kListRoom = 16;
// View colour that tints the active sub-tool's button.
constexpr LONG kActiveButtonColour = 12;

}  // namespace

// Draws bitmap as a quad whose corner at pos gets texture coordinate (0, 0), sized by the bitmap's
// pixels times scale: a 32 × 16 bitmap at scale (1, 1) and pos (100, 50) spans x 100 to 132 and y
// 50 to 66. A NULL bitmap draws nothing, so callers may pass a missing icon.
void DrawTexture(BaseDraw* bd, BaseBitmap* bitmap, const Vector& pos, const Vector& colour,
                 const Vector& scale) {
  if (!bitmap) return;
  const Real sx = Real(bitmap->GetWidth()) * scale.x;
  const Real sy = Real(bitmap->GetHeight()) * scale.y;
  static const Real uv[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  Vector points[4], colours[4], normals[4], coords[4];
  for (int k = 0; k < 4; ++k) {
    points[k] = Vector(pos.x + sx * uv[k][0], pos.y + sy * uv[k][1], pos.z);
    coords[k] = Vector(uv[k][0], uv[k][1], 0);
    colours[k] = colour;
    normals[k] = Vector(0, 0, 1);
  }
  bd->DrawTexture(bitmap, points, colours, normals, coords, 4, 1, 12);
}

namespace {

// The operation's value in a small dark box, centred above the box centre on screen.
void DrawInfoBox(BaseDraw* bd, const Manipulator& manipulator, const String& text) {
  if (!text.Content()) return;
  GeClipMap* canvas = GeClipMap::Alloc();
  if (!canvas) return;
  const LONG n = text.GetLength();
  // The canvas allows 32 pixels per character, more than the text needs; it is cleared to fully
  // transparent first so that only the dark box behind the text shows.
  if (canvas->Init(n * 32, 32, 32) == IMAGE_OK) {
    canvas->BeginDraw();
    canvas->SetColor(0, 0, 0, 0);
    canvas->FillRect(0, 0, n * 32 - 1, 31);
    const LONG w = canvas->TextWidth(text), h = canvas->TextHeight();
    // The box reaches 4 pixels past the text on the left and right and 2 above and below; alpha
    // 180 leaves the view partly visible through it.
    canvas->SetColor(0, 0, 0, 180);
    canvas->FillRect(0, 0, w + 7, h + 3);
    canvas->SetColor(255, 255, 255, 255);
    canvas->TextAt(4, 2, text);
    canvas->EndDraw();
    bd->SetMatrix_Screen();
    const Vector s = bd->WS(SV(manipulator.box.off));
    // The box (w + 8 wide) is centred on the box centre's screen x and raised two box heights
    // above it, and ceil keeps it on whole pixels: w 40, h 12 and a centre at (200, 300) give pos
    // (176, 268).
    const Vector pos(std::ceil(s.x - Real(LReal(w + 8) / 2)), std::ceil(s.y - Real(2 * (h + 4))), s.z);
    DrawTexture(bd, canvas->GetBitmap(), pos, kUntinted, kUntinted);
  }
  GeClipMap::Free(canvas);
}

}  // namespace

LONG KelvaneData::Draw(BaseDocument* doc, BaseContainer& data, BaseDraw* bd, BaseDrawHelp*,
                       BaseThread*, LONG flags) {
  // Only the document's active view draws anything.
  if (!doc || bd != doc->GetActiveBaseDraw()) return 0;
  // Outside the tool's own redraw the lock is taken and the manipulator refitted before drawing;
  // inside it neither happens, and the lock is released at the end only when it was taken here.
  const Bool own = inOwnRedraw;
  if (!own) {
    HostLock(&lock);
    RefreshManipulator(doc, bd, data, nullptr);
  }
  bd->SetMatrix_Matrix(nullptr, Matrix());
  if (flags & 1) bd->SetDrawOption2(128);
  if (manipulator) {
    manipulator->Draw(bd);
    if (operation) {
      bd->SetPen(kWhiteish);
      // Handles come from the active operation, so only the handles of that sub-tool are drawn,
      // all in the whitish pen.
      DynArray<MHandle> handles;
      handles.reserve(kListRoom);
      operation->GetHandles(*manipulator, handles);
      for (const MHandle& h : handles) bd->DrawHandle(SV(h.pos), 3, 2);
    }
    DynArray<ButtonDescr> buttons;
    buttons.reserve(kListRoom);
    manipulator->GetButtonDescr(bd, buttons);
    // Buttons are placed in screen coordinates, so the matrix changes only after the box and
    // handles have been drawn in world space.
    bd->SetMatrix_Screen();
    for (const ButtonDescr& b : buttons) {
      const Vector tint = b.id == activeId ? GetViewColor(kActiveButtonColour) : kUntinted;
      // Without the global icon table a NULL bitmap goes in and DrawTexture skips the button.
      DrawTexture(bd, global ? global->icons[b.id] : nullptr, b.pos, tint, kUntinted);
    }
    // The operation's own drawing and its value box appear only while dragRedraw is set.
    if (operation && dragRedraw) {
      operation->GeneralDraw(bd, *manipulator);
      DrawInfoBox(bd, *manipulator, operation->GetInfoString());
    }
  }
  if (!own) HostUnlock(&lock);
  return 0;
}
