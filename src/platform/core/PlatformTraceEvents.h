/*
 * Each event is a plain struct that describes itself: besides its data it has a constant name and
 * description, and Fields() returns a tuple pairing each key with a member pointer and an
 * explanation. Code given an event type can thus walk its fields generically, and a new member
 * stays out of that walk until it gets its own TraceField.
 */
#pragma once
// The trace events the platform itself emits. The game's events, and the list of every event,
// are in flow/TraceEvents.h.
#include <string>
#include <string_view>
#include <tuple>

#include "platform/core/TraceEvent.h"

namespace heist::traced {

struct Button {
  static constexpr std::string_view kName = "button";
  static constexpr std::string_view kAbout = "a button was pressed, before its listeners run";
  std::string name;
  static constexpr auto Fields() { return std::tuple{TraceField{"name", &Button::name, "the button's object"}}; }
};

struct Setting {
  static constexpr std::string_view kName = "setting";
  static constexpr std::string_view kAbout = "a stored setting was written or cleared";
  std::string key;
  // One JSON member can hold an integer, a floating-point number or null, and starts as null.
  nlohmann::ordered_json value;
  static constexpr auto Fields() {
    return std::tuple{TraceField{"key", &Setting::key, "the stored key"},
                      TraceField{"value", &Setting::value, "an integer or a number as stored; null when cleared"}};
  }
};

struct Analytics {
  static constexpr std::string_view kName = "analytics";
  static constexpr std::string_view kAbout = "an analytics event was reported";
  std::string name;
  nlohmann::ordered_json params;
  static constexpr auto Fields() {
    return std::tuple{TraceField{"name", &Analytics::name, "the analytics event"},
                      TraceField{"params", &Analytics::params, "its parameters, an object"}};
  }
};

}  // namespace heist::traced
