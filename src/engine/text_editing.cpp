// Editing a text field: code-point edits, the limit, submit and leave, and the composition shown
// in the field as it is typed.
#include "engine/text_editing.h"

#include <cmath>

namespace zentrip {

namespace {

// The byte length of the UTF-8 sequence a lead byte starts (1 for a stray continuation byte).
std::size_t sequence_length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Decodes the code point at `i` (advancing it); a broken sequence is taken as one byte.
char32_t next_code_point(std::string_view s, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  std::size_t n = sequence_length(lead);
  if (i + n > s.size()) n = 1;
  char32_t cp = n == 1 ? lead : lead & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += n;
  return cp;
}

bool is_control(char32_t cp) {
  if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return true;                            // C0, DEL, C1 (line breaks too)
  if (cp == 0x2028 || cp == 0x2029) return true;                                      // line and paragraph separators
  if ((cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069)) return true;  // bidi controls
  return cp == 0x200E || cp == 0x200F || cp == 0x061C;                                // direction marks
}

std::string with_caret(const std::string& text, const std::string& preedit) { return text + preedit + "|"; }

}  // namespace

std::size_t code_points(std::string_view utf8) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < utf8.size(); ++n) next_code_point(utf8, i);
  return n;
}

std::string first_code_points(std::string_view utf8, std::size_t n) {
  std::size_t i = 0;
  for (std::size_t k = 0; k < n && i < utf8.size(); ++k) next_code_point(utf8, i);
  return std::string(utf8.substr(0, i));
}

std::string strip_controls(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t start = i;
    if (!is_control(next_code_point(text, i))) out.append(text.substr(start, i - start));
  }
  return out;
}

void TextEditing::begin(Handle field, bool on_screen) {
  const SceneObject* o = scene_.get(field);
  if (!o || !o->field || !o->field->enabled || !scene_.active_in_hierarchy(field)) return;
  if (editing_ == field && on_screen_ == on_screen) return;
  end();
  editing_ = field;
  on_screen_ = on_screen;
  preedit_.clear();
  trace_.emit(TraceEvent("input").add("edit", scene_.path_of(field)));
  show(field);
}

void TextEditing::end() {
  if (editing_.is_null()) return;
  const Handle was = editing_;
  editing_ = {};
  on_screen_ = false;
  preedit_.clear();
  trace_.emit(TraceEvent("input").add("edit", ""));
  show(was);
}

void TextEditing::show(Handle field) {
  SceneObject* o = scene_.get(field);
  if (!o || !o->field || !o->label) return;
  o->label->plain = true;
  std::string shown = field == editing_ ? with_caret(o->field->text, preedit_) : o->field->text;
  if (shown == o->label->text) return;
  o->label->text = std::move(shown);
  trace_.emit(TraceEvent("text").add("path", scene_.path_of(field)).add("text", o->label->text));
}

void TextEditing::set_text(Handle field, const std::string& text) {
  SceneObject* o = scene_.get(field);
  if (!o || !o->field) return;
  const auto limit = static_cast<std::size_t>(o->field->limit);
  o->field->text = limit > 0 ? first_code_points(text, limit) : text;
  show(field);
}

void TextEditing::changed(Handle field) {
  show(field);
  const SceneObject* o = scene_.get(field);
  if (!o || !o->field || o->field->on_change.empty()) return;
  if (auto call = parse_op_call(o->field->on_change)) {
    call->arg = o->field->text;
    ops_.dispatch(*call);
  }
}

bool TextEditing::type(const std::string& text) {
  SceneObject* o = scene_.get(editing_);
  if (!o || !o->field) return false;
  TextField& f = *o->field;
  const std::string added = strip_controls(text);
  if (added.empty()) return false;
  const auto limit = static_cast<std::size_t>(f.limit);
  const std::size_t room = limit == 0 ? code_points(added) : limit - std::min(limit, code_points(f.text));
  if (room == 0) return false;
  f.text += first_code_points(added, room);
  changed(editing_);
  return true;
}

bool TextEditing::erase() {
  SceneObject* o = scene_.get(editing_);
  if (!o || !o->field || o->field->text.empty()) return false;
  o->field->text = first_code_points(o->field->text, code_points(o->field->text) - 1);
  changed(editing_);
  return true;
}

void TextEditing::submit() {
  if (editing_.is_null()) return;
  const Handle field = editing_;
  end();
  const SceneObject* o = scene_.get(field);
  if (!o || !o->field || o->field->on_submit.empty()) return;
  if (auto call = parse_op_call(o->field->on_submit)) {
    call->arg = strip_controls(o->field->text);
    ops_.dispatch(*call);
  }
}

void TextEditing::take_input(InputSnapshot& input, const CameraView& view) {
  if (editing_.is_null()) return;
  SceneObject* o = scene_.get(editing_);
  if (!o || !o->field || !o->field->enabled || !scene_.active_in_hierarchy(editing_)) {
    end();
    return;
  }
  if (on_screen_) {
    // The keyboard's keys are buttons outside the field: the pointer, the arrows, A and B stay with
    // them, and they close the edit. Text typed on a real keyboard still goes in.
    type(input.text_typed() + input.text_pasted());
    return;
  }
  // A press anywhere but on the field leaves it; the press still reaches what it hit.
  for (const PointerEvent& p : input.pointer_events()) {
    if (p.kind != PointerEvent::Kind::Press) continue;
    const Vec2 local = scene_.world_matrix(editing_).inverse().apply(view.to_world(p.pos));
    const Vec2 half = o->button ? Vec2{o->button->size.x / 2, o->button->size.y / 2} : Vec2{0, 0};
    if (std::fabs(local.x) > half.x || std::fabs(local.y) > half.y) {
      end();
      return;
    }
  }
  const bool composing = input.preedit() != preedit_;
  preedit_ = input.preedit();
  // The change handler may rebuild the scene: `o` is not used past here.
  bool edited = type(input.text_typed() + input.text_pasted());
  if (input.went_down(Key::Backspace)) edited = erase() || edited;
  // The field takes every key while it edits: none of them moves the focus or taps a button.
  const bool submitting = input.went_down(Key::Return);
  const bool leaving = input.went_down(Key::Escape);
  for (std::size_t k = 0; k < kKeyCount; ++k) input.consume(static_cast<Key>(k));
  if (composing && !edited) show(editing_);
  if (submitting) {
    submit();
  } else if (leaving) {
    end();
  }
}

RectF TextEditing::rect(const CameraView& view) const {
  const SceneObject* o = scene_.get(editing_);
  if (!o || !o->label) return {};
  const Affine m = scene_.world_matrix(editing_);
  const Vec2 a = view.to_screen(m.apply({-o->label->box.x / 2, o->label->box.y / 2}));
  const Vec2 b = view.to_screen(m.apply({o->label->box.x / 2, -o->label->box.y / 2}));
  return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

}  // namespace zentrip
