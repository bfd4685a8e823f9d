// One callable made of several lambdas, for std::visit: each alternative of a variant goes to
// the lambda that takes it, and an alternative that none takes fails to compile.
#pragma once

namespace zelk {

template <class... Lambdas>
struct Overloaded : Lambdas... {
  using Lambdas::operator()...;
};
// Spelled out for the compilers that do not yet deduce an aggregate's arguments (clang 16).
template <class... Lambdas>
Overloaded(Lambdas...) -> Overloaded<Lambdas...>;

}  // namespace zelk
