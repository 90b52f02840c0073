#pragma once
// The exception that ends the running event handler without a message. The
// engine raises it too (a dataset's error handler that asks to abort), which
// is why it lives here, below both the engine and the widgets.

#include <exception>

class SilentAbort : public std::exception {
public:
    const char *what() const noexcept override { return "silent abort"; }
};
