#include "host/dialogs/sign_in_methods.h"

namespace mt {

bool asks_for_sign_in(ChallengeMethod method) {
  switch (method) {
    case ChallengeMethod::basic:
    case ChallengeMethod::digest:
    case ChallengeMethod::ntlm:
      return true;
    case ChallengeMethod::server_trust:
    case ChallengeMethod::other:
      return false;
  }
  return false;
}

}  // namespace mt
