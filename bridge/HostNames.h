#pragma once
// The host app's side of the bridge, by name: the class whose static method
// receives the game's messages. The desktop host registers the same names.
inline constexpr const char* kHostClass = "com/moravu/Velloric/AndroidNDKHelper";
inline constexpr const char* kHostMethod = "RecieveCppMessage";
inline constexpr const char* kHostMethodSignature = "(Ljava/lang/String;)V";

// Keys of a bridge message.
inline constexpr const char* kMethodNameKey = "calling_method_name";
inline constexpr const char* kMethodParamsKey = "calling_method_params";
