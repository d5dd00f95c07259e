#pragma once

namespace ledterm {

// What the program says of bytes it did not send because no port is open.
inline constexpr char16_t portNotOpenWords[] = u"port není otevřen, nic neodešlo";

} // namespace ledterm
