#include "issuing/carries.h"

#include "forms/person_fill.h"
#include "issuing/mailing_window.h"

namespace tq::issuing {

void RegisterCarryBranches() {
  // The order's and the receipt's picked records come with their windows
  // (RegisterRecordWindow).
  tq::forms::RegisterPersonFills(TTramelquin0024_0::PersonFills());
}

}  // namespace tq::issuing
