#pragma once
// Typed trace events. An event is a small struct that names itself and lists its fields once;
// the line a producer writes, the reads of its listeners and the published schema all come from
// that list, so a listener cannot read a field that no producer writes: it does not compile.
//
//   struct Stun {
//     static constexpr std::string_view kName = "stun", kAbout = "a character is stunned";
//     std::string who;
//     float seconds = 0.0f;
//     static constexpr auto Fields() {
//       return std::tuple{TraceField{"who", &Stun::who, "who"}, TraceField{"seconds", &Stun::seconds, "for how long"}};
//     }
//   };
//   if (Trace::On()) Trace::Emit(Stun{name, 2.0f});                      // a producer
//   if (const auto stun = ReadTrace<Stun>(event, line)) Play(stun->who);  // a listener
//
// A line is written field by field in the listed order with each field's own type, as the hand
// built lines were. Reading is lenient as the listeners always were: a field that is missing or
// of another type reads as the struct's default.
//
// Field types: std::string, bool, int, long long, float, double, std::optional<T> (null when
// empty), std::vector<T>, std::array<float, N>, a struct with its own Fields() (an object), and
// nlohmann::ordered_json for a value the event passes on unread (a setting's value, analytics
// parameters).
#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Trace.h"

namespace heist {

template <class Owner, class Value>
struct TraceField {
  const char* name;
  Value Owner::*member;
  const char* about;
};
// Spelled out for the browser's compiler, which deduces no aggregate's arguments.
template <class Owner, class Value>
TraceField(const char*, Value Owner::*, const char*) -> TraceField<Owner, Value>;

namespace trace_detail {

using Json = nlohmann::ordered_json;

template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type {};
template <class T> struct IsFloatArray : std::false_type {};
template <std::size_t N> struct IsFloatArray<std::array<float, N>> : std::true_type {};

template <class T>
concept HasFields = requires { T::Fields(); };

template <class T> Json Write(const T& value);
template <class T> void Read(const Json& json, T& value);
template <class T> Json Type();

template <class E>
Json WriteFields(const E& event) {
  Json out = Json::object();
  std::apply([&](const auto&... field) { ((out[field.name] = Write(event.*(field.member))), ...); }, E::Fields());
  return out;
}

template <class E, class Field>
void ReadField(const Json& json, E& event, const Field& field) {
  const auto it = json.find(field.name);
  if (it != json.end()) Read(*it, event.*(field.member));
}

template <class E>
void ReadFields(const Json& json, E& event) {
  std::apply([&](const auto&... field) { (ReadField(json, event, field), ...); }, E::Fields());
}

template <class E, class Field>
Json FieldType(const Field& field) {
  using Value = std::remove_cvref_t<decltype(std::declval<E&>().*(field.member))>;
  return {{"name", field.name}, {"type", Type<Value>()}, {"about", field.about}};
}

template <class E>
Json FieldTypes() {
  Json out = Json::array();
  std::apply([&](const auto&... field) { (out.push_back(FieldType<E>(field)), ...); }, E::Fields());
  return out;
}

template <class T>
Json Write(const T& value) {
  if constexpr (IsOptional<T>::value) {
    return value ? Write(*value) : Json(nullptr);
  } else if constexpr (IsVector<T>::value || IsFloatArray<T>::value) {
    Json out = Json::array();
    for (const auto& v : value) out.push_back(Write(v));
    return out;
  } else if constexpr (HasFields<T>) {
    return WriteFields(value);
  } else {
    return Json(value);
  }
}

template <class T>
void Read(const Json& json, T& value) {
  if constexpr (std::is_same_v<T, Json>) {
    value = json;
  } else if constexpr (IsOptional<T>::value) {
    if (json.is_null()) {
      value.reset();
    } else {
      typename T::value_type inner{};
      Read(json, inner);
      value = std::move(inner);
    }
  } else if constexpr (IsVector<T>::value) {
    if (!json.is_array()) return;
    value.clear();
    for (const Json& item : json) {
      typename T::value_type inner{};
      Read(item, inner);
      value.push_back(std::move(inner));
    }
  } else if constexpr (IsFloatArray<T>::value) {
    if (!json.is_array() || json.size() != value.size()) return;
    for (const Json& item : json)
      if (!item.is_number()) return;
    for (std::size_t i = 0; i < value.size(); ++i) value[i] = json[i].template get<float>();
  } else if constexpr (HasFields<T>) {
    if (json.is_object()) ReadFields(json, value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (json.is_string()) value = json.template get<std::string>();
  } else if constexpr (std::is_same_v<T, bool>) {
    if (json.is_boolean()) value = json.template get<bool>();
  } else if constexpr (std::is_integral_v<T>) {
    if (json.is_number_integer()) value = json.template get<T>();
  } else {
    static_assert(std::is_floating_point_v<T>, "a trace field of a type the trace cannot write");
    if (json.is_number()) value = json.template get<T>();
  }
}

template <class T>
Json Type() {
  if constexpr (std::is_same_v<T, Json>) {
    return "any";
  } else if constexpr (IsOptional<T>::value) {
    return {{"or_null", Type<typename T::value_type>()}};
  } else if constexpr (IsVector<T>::value) {
    return {{"array_of", Type<typename T::value_type>()}};
  } else if constexpr (IsFloatArray<T>::value) {
    return {{"array_of", "number"}, {"size", std::tuple_size_v<T>}};
  } else if constexpr (HasFields<T>) {
    return {{"object", FieldTypes<T>()}};
  } else if constexpr (std::is_same_v<T, std::string>) {
    return "string";
  } else if constexpr (std::is_same_v<T, bool>) {
    return "bool";
  } else if constexpr (std::is_integral_v<T>) {
    return "integer";
  } else {
    return "number";
  }
}

}  // namespace trace_detail

template <class E>
concept TraceEventType = requires {
  { E::kName } -> std::convertible_to<std::string_view>;
  { E::kAbout } -> std::convertible_to<std::string_view>;
  E::Fields();
};

// The event's fields as its line carries them, in their listed order.
template <TraceEventType E>
nlohmann::ordered_json ToJson(const E& event) {
  return trace_detail::WriteFields(event);
}

// The event the line holds, or nothing when the line is another event's.
template <TraceEventType E>
std::optional<E> ReadTrace(std::string_view event, const nlohmann::ordered_json& line) {
  if (event != E::kName) return std::nullopt;
  E out{};
  if (line.is_object()) trace_detail::ReadFields(line, out);
  return out;
}

// One event's entry in the schema: its name, what it says and its fields with their types.
template <TraceEventType E>
nlohmann::ordered_json SchemaOf() {
  return {{"event", E::kName}, {"about", E::kAbout}, {"fields", trace_detail::FieldTypes<E>()}};
}

template <TraceEventType E>
void EmitTo(TraceSink& sink, const E& event) {
  if (sink.On()) sink.Emit(E::kName, ToJson(event));
}

namespace Trace {
template <TraceEventType E>
void Emit(const E& event) {
  EmitTo(Sink(), event);
}
}  // namespace Trace

}  // namespace heist
