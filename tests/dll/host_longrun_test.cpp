// Long runs: a million calls of the calculating exports and ten thousand picture loads and
// releases leave the process's committed memory and its GDI objects where they were.
#include <gtest/gtest.h>

#include <cstdio>

#include "refhost/host_window.h"
#include "refhost/plugin.h"
#include "refhost/process_resources.h"
#include "refhost/sample_circuit.h"

using namespace refhost;

namespace {

// Growth allowed over a whole run: far below one byte per call, far above the noise of the
// test's own bookkeeping.
constexpr int64_t kMemorySlack = 256 * 1024;

struct Usage {
  int64_t committed;
  int64_t privateBytes;
  int64_t gdi;
};

Usage Now() {
  return {static_cast<int64_t>(CommittedPrivateBytes()), static_cast<int64_t>(ProcessPrivateBytes()),
          static_cast<int64_t>(GdiObjects())};
}

void ExpectNoGrowth(const char* what, const Usage& before, const Usage& after) {
  std::printf("%s: committed %+lld bytes, private %+lld bytes, GDI objects %lld -> %lld\n", what,
              static_cast<long long>(after.committed - before.committed),
              static_cast<long long>(after.privateBytes - before.privateBytes),
              static_cast<long long>(before.gdi), static_cast<long long>(after.gdi));
  EXPECT_LE(after.committed - before.committed, kMemorySlack) << what;
  if (before.privateBytes > 0) {
    EXPECT_LE(after.privateBytes - before.privateBytes, kMemorySlack) << what;
  }
  EXPECT_EQ(after.gdi, before.gdi) << what;  // both 0 where the system does not count them
}

class LongRun : public ::testing::Test {
 protected:
  void SetUp() override { plugin_.Bind(window_.Handle(), 9); }
  Plugin plugin_;
  HostWindow window_;
};

}  // namespace

TEST_F(LongRun, SystemAnswersTheResourceQueries) {
  const Usage u = Now();
  EXPECT_GT(u.committed, 0);
  std::printf("private bytes %s, GDI objects %s\n", u.privateBytes > 0 ? "answered" : "not answered",
              u.gdi > 0 ? "answered" : "not answered");
}

TEST_F(LongRun, AMillionCalculatingCallsKeepMemoryFlat) {
  const Exports& api = plugin_.Api();
  ASSERT_TRUE(api.CalCompo && api.CalOpera);
  SampleCircuit circuits[] = {SampleCircuit(SampleOfKind(0)), SampleCircuit(SampleOfKind(3)),
                              SampleCircuit(SampleOfKind(4)), SampleCircuit(SampleOfKind(5))};
  SampleParameters hot = SampleOfKind(0);
  hot.parVal[1] = 0.001;  // every mode-5 call builds a destruction message
  SampleCircuit overloaded(hot, 60);
  TOperaRec op{};
  auto run = [&](int calls) {
    for (int i = 0; i < calls; ++i) {
      SampleCircuit& c = circuits[i & 3];
      const uint32_t mode = (i >> 2) % 3 == 0 ? 1 : 5;
      c.CalCompo(api, mode);
      c.CalOpera(api, &op);
      if ((i & 63) == 0) {
        overloaded.CalCompo(api, 5);  // fills the buffer, then appends nothing more
        if ((i & 4095) == 0) overloaded.ClearMessage();
      }
    }
  };
  run(20000);  // the heap's first growth and the loader's lazy parts come before the count
  const Usage before = Now();
  run(1000000);
  ExpectNoGrowth("1e6 CalCompo and 1e6 CalOpera", before, Now());
  EXPECT_TRUE(window_.Reports().empty());
}

TEST_F(LongRun, TenThousandPicturesLoadedAndReleasedKeepGdiAndMemoryFlat) {
  const Exports& api = plugin_.Api();
  ASSERT_TRUE(api.ImagCompo && api.SupImage);
  // Where GDI objects are not counted (Wine answers 0), each released handle is checked to
  // name no object any more.
  auto run = [&](int loads) {
    int faults = 0;
    for (int i = 0; i < loads; ++i) {
      void* bitmap = nullptr;
      api.ImagCompo(i % 7, &bitmap, 0);
      void* const loaded = bitmap;
      if (!loaded || GetObjectType(loaded) != OBJ_BITMAP) ++faults;
      api.SupImage(&bitmap);
      if (bitmap != nullptr || GetObjectType(loaded) != 0) ++faults;
    }
    return faults;
  };
  EXPECT_EQ(run(200), 0);
  const Usage before = Now();
  EXPECT_EQ(run(10000), 0);
  ExpectNoGrowth("1e4 ImagCompo and SupImage", before, Now());
}
