#pragma once

#include <functional>

namespace wd::forms {
class Form;
}

namespace wd::service {

// How a form that another form opens gets the rights of its buttons (the
// access rights live above this library and install it at start-up).
// Without one every button stays as the form built it.
using AplicaDireitosBotoes = std::function<void(forms::Form &form)>;
// Returns the one it replaces.
AplicaDireitosBotoes defineAplicaDireitosBotoes(AplicaDireitosBotoes aplica);
void aplicaDireitosBotoes(forms::Form &form);

} // namespace wd::service
