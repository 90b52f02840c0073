#pragma once
// The process-wide design-mode switch: set by the access components while
// they are being designed in a form designer, False whenever the program
// runs. The storage engine reads it where design mode relaxes a check.

bool IsDesignMode();
void SetDesignMode(bool Value);
