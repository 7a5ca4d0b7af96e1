#pragma once

namespace mt {

// The kinds of HTTP authentication challenge an engine reports.
enum class ChallengeMethod {
  server_trust,
  basic,
  digest,
  ntlm,
  other,  // Negotiate, client certificates and any method added later
};

// Whether a challenge is answered from the sign-in sheet: the methods that take a user name and
// password. Negotiate and client certificates stay with the system's own handling, and a
// server's certificate with the trust check.
bool asks_for_sign_in(ChallengeMethod method);

}  // namespace mt
