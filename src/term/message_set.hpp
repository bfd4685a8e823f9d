// An app names its messages as one std::variant, so that its Update visits them and a message
// it does not handle fails to compile. The loop stays one loop for every app: it carries each
// message unopened, as a Msg, beside its own instructions and the input it reads, and the app
// opens what arrives into its variant.
#pragma once

#include <any>
#include <optional>
#include <utility>
#include <variant>

#include "term/message.hpp"

namespace zelk::term {

namespace detail {

template <class AppMsg>
struct MessageSet;

template <class... Alternatives>
struct MessageSet<std::variant<Alternatives...>> {
  using Variant = std::variant<Alternatives...>;

  static std::optional<Variant> Open(const Msg& msg) {
    // A command may also hand over the variant whole.
    if (const auto* whole = std::any_cast<Variant>(&msg)) return *whole;
    std::optional<Variant> opened;
    (void)(openAs<Alternatives>(msg, opened) || ...);
    return opened;
  }

  template <class Alternative>
  static bool openAs(const Msg& msg, std::optional<Variant>& opened) {
    const auto* value = std::any_cast<Alternative>(&msg);
    if (value == nullptr) return false;
    opened.emplace(std::in_place_type<Alternative>, *value);
    return true;
  }
};

}  // namespace detail

// The message as one of the app's, or nothing when it is none of them.
template <class AppMsg>
std::optional<AppMsg> Open(const Msg& msg) {
  return detail::MessageSet<AppMsg>::Open(msg);
}

// One of the app's messages as the loop carries it: the alternative itself, which Open finds
// again. Naming the app's variant (Carry<AppMsg>(answer)) makes a command that answers with a
// message outside the set fail to compile.
template <class AppMsg>
Msg Carry(AppMsg msg) {
  return std::visit(
      [](auto&& alternative) { return Msg(std::forward<decltype(alternative)>(alternative)); },
      std::move(msg));
}

}  // namespace zelk::term
