#pragma once
// Key rules of the search filters' edit boxes.
class QLineEdit;

namespace records {

// Only the digits 0 to 9 can be typed (backspace and editing keys pass).
void AcceptDigitsOnly(QLineEdit *edit);
// A typed lower-case letter a to z goes in as its capital.
void TypeCapitals(QLineEdit *edit);

} // namespace records
