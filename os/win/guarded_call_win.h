#pragma once
// Calls that a structured exception may end instead of a failing result, as calls into
// another process's server do under Wine when its RPC service is gone. GCC's catch does
// not see such exceptions; the guard (guarded_call_win.S) handles them.
#include <windows.h>

#include <type_traits>

extern "C" {
struct GuardOutcome {
  unsigned long raised;  // 1 when an exception ended the call
  unsigned long code;    // its code
};
long CallGuarded(long (*fn)(void*), void* arg, GuardOutcome* outcome);
}

namespace flinkolo::os::win {

// The failing HRESULT that stands for an exception: error codes of the system (high bit
// set) as they are, Win32 error codes such as RPC's 0x6D9 in their HRESULT form.
inline HRESULT HresultOfException(DWORD code) {
  if (code & 0x80000000u) return static_cast<HRESULT>(code);
  return code == 0 ? E_FAIL : HRESULT_FROM_WIN32(code);
}

// Runs one call and gives its HRESULT, or the failure that stands for the exception that
// ended it. Such an exception leaves the call's frames without running destructors, so
// the call must hold nothing that owns anything: one raw method call on prepared arguments.
template <typename Call>
HRESULT Guarded(Call&& call) {
  using Callable = std::remove_reference_t<Call>;
  long (*trampoline)(void*) = [](void* callable) -> long { return (*static_cast<Callable*>(callable))(); };
  GuardOutcome outcome{};
  const long result = CallGuarded(trampoline, const_cast<void*>(static_cast<const void*>(&call)), &outcome);
  return outcome.raised ? HresultOfException(outcome.code) : static_cast<HRESULT>(result);
}

}  // namespace flinkolo::os::win
