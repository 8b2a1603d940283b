/*
 * Keeps the drawing state in the base class. Each setter stores its value first and then calls
 * stateChanged with what changed, so implementations that mirror the state see it already updated.
 * save() and restore() use a stack of whole states.
 */
#include "platform/Canvas.h"

namespace nephow::platform {

void Canvas::setPen(const Pen& pen) {
    state_.pen = pen;
    stateChanged(StateEvent::Pen);
}

void Canvas::setBrush(const Brush& brush) {
    state_.brush = brush;
    stateChanged(StateEvent::Brush);
}

void Canvas::setFont(const Font& font) {
    state_.font = font;
    stateChanged(StateEvent::Font);
}

void Canvas::setTextColour(Colour colour) {
    state_.textColour = colour;
    stateChanged(StateEvent::TextColour);
}

void Canvas::setBackgroundColour(Colour colour) {
    state_.backgroundColour = colour;
    stateChanged(StateEvent::BackgroundColour);
}

void Canvas::setBackgroundMode(BackgroundMode mode) {
    state_.backgroundMode = mode;
    stateChanged(StateEvent::BackgroundMode);
}

void Canvas::setRasterOp(RasterOp op) {
    state_.rasterOp = op;
    stateChanged(StateEvent::RasterOp);
}

void Canvas::setFillMode(FillMode mode) {
    state_.fillMode = mode;
    stateChanged(StateEvent::FillMode);
}

void Canvas::setClipRect(const Rect& clip) {
    state_.clip = clip;
    stateChanged(StateEvent::Clip);
}

void Canvas::resetClip() {
    state_.clip.reset();
    stateChanged(StateEvent::Clip);
}

void Canvas::save() {
    saved_.push_back(state_);
    stateChanged(StateEvent::Saved);
}

bool Canvas::restore() {
    // An unmatched restore leaves the state as it is and sends no event. Otherwise the whole state
    // returns, clip and position included.
    if (saved_.empty()) return false;
    state_ = saved_.back();
    saved_.pop_back();
    stateChanged(StateEvent::Restored);
    return true;
}

void Canvas::moveTo(Point p) {
    state_.position = p;
    stateChanged(StateEvent::Position);
}

void Canvas::lineTo(Point p) {
    // The line is drawn from the old position before it moves, so lines chain: moveTo(a),
    // lineTo(b), lineTo(c) draws a to b and then b to c, each without its end point.
    line(state_.position, p);
    state_.position = p;
    stateChanged(StateEvent::Position);
}

} // namespace nephow::platform
