// Help texts that several end-to-end tests expect, in one place so that a
// change of the command table is made once in the tests too.
#pragma once

namespace e2e_expected {

inline constexpr const char* kGatewayHelp =
    "NAME:\n"
    "    gateway, gw - View details of a Gateway\n"
    "\n"
    "USAGE:\n"
    "    nimbo tg gateway GATEWAY_ID [--output json]\n"
    "\n"
    "OPTIONS:\n"
    "   --output value  Specify output format, only 'json' supported\n"
    "\n";

}  // namespace e2e_expected
