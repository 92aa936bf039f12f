/*
 * Factories whose results belong to the autorelease pool, so keeping one past the next drain needs
 * a RefPtr.
 */
#include "engine/core/base/Values.h"

namespace engine {

String* String::create(std::string text) { return createAutoreleased<String>(std::move(text)); }
Array* Array::create() { return createAutoreleased<Array>(); }
Dictionary* Dictionary::create() { return createAutoreleased<Dictionary>(); }

}  // namespace engine
