// The guard that turns a structured exception inside a call into a failing result.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "os/win/guarded_call_win.h"

namespace flinkolo {
namespace {

using os::win::Guarded;

constexpr DWORD kEndpointNotRegistered = 0x6D9;  // what RPC raises when its endpoint mapper is gone

long RaiseRpcFailure(void*) {
  RaiseException(kEndpointNotRegistered, 0, 0, nullptr);
  return 0;
}

long ReadThroughNull(void* pointer) { return *static_cast<volatile long*>(pointer); }

long Add(void* number) { return *static_cast<long*>(number) + 1; }

TEST(GuardedCall, AnExceptionBecomesAFailureWithItsCode) {
  GuardOutcome outcome{7, 7};
  EXPECT_EQ(CallGuarded(RaiseRpcFailure, nullptr, &outcome), 0);
  EXPECT_EQ(outcome.raised, 1u);
  EXPECT_EQ(outcome.code, kEndpointNotRegistered);
  EXPECT_EQ(Guarded([] { return RaiseRpcFailure(nullptr); }), HRESULT_FROM_WIN32(kEndpointNotRegistered));
  // A fault of the hardware kind is caught as well, with the system's own code.
  EXPECT_EQ(CallGuarded(ReadThroughNull, nullptr, &outcome), 0);
  EXPECT_EQ(outcome.code, static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION));
  EXPECT_EQ(Guarded([] { return ReadThroughNull(nullptr); }),
            static_cast<HRESULT>(EXCEPTION_ACCESS_VIOLATION));
}

TEST(GuardedCall, ACallThatReturnsGivesItsResultAndTheCallerGoesOn) {
  const std::string before(100, 'x');  // the caller's own objects are not touched by an exception below
  // Many handled exceptions in a row: each leaves the stack as it found it.
  for (int round = 0; round < 1000; ++round)
    ASSERT_EQ(Guarded([] { return RaiseRpcFailure(nullptr); }), HRESULT_FROM_WIN32(kEndpointNotRegistered));
  long number = 41;
  GuardOutcome outcome{7, 7};
  EXPECT_EQ(CallGuarded(Add, &number, &outcome), 42);
  EXPECT_EQ(outcome.raised, 0u);
  EXPECT_EQ(Guarded([] { return E_ACCESSDENIED; }), E_ACCESSDENIED);
  EXPECT_EQ(Guarded([&] { return static_cast<HRESULT>(number); }), 41);
  // A guard inside a guard: the inner one handles its own exception.
  EXPECT_EQ(Guarded([] { return Guarded([] { return RaiseRpcFailure(nullptr); }) == S_OK ? E_FAIL : S_OK; }),
            S_OK);
  EXPECT_EQ(before, std::string(100, 'x'));
}

TEST(GuardedCall, ExceptionCodesAsResults) {
  EXPECT_EQ(os::win::HresultOfException(kEndpointNotRegistered), static_cast<HRESULT>(0x800706D9));
  EXPECT_EQ(os::win::HresultOfException(0xC0000005), static_cast<HRESULT>(0xC0000005));
  EXPECT_EQ(os::win::HresultOfException(0), E_FAIL);
}

}  // namespace
}  // namespace flinkolo
