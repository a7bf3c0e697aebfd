/*
 * Checks the host context object: the name it gives, and that its createInstance makes a usable
 * stream but answers kNotImplemented for another interface.
 */
#include "hostlib/host_application.h"

#include "plugin/abi/abi_text.h"
#include "plugin/abi/ibstream.h"
#include "plugin/abi/iparameter_changes.h"

#include <gtest/gtest.h>

namespace
{
TEST(HostApplication, IsNamedVaroHost)
{
  auto host = Varo::MakeObject<Varo::HostApplication>();
  Vst::String128 name;
  ASSERT_EQ(host->getName(name), Vst::kResultOk);
  EXPECT_EQ(Varo::NarrowText(name), "Varo Host");
}

TEST(HostApplication, CreatesStreamsAndNothingElse)
{
  auto host = Varo::MakeObject<Varo::HostApplication>();
  Vst::Uid stream_id = Vst::IBStream::iid;
  void* object = nullptr;
  ASSERT_EQ(host->createInstance(stream_id, stream_id, &object), Vst::kResultOk);
  auto stream = Varo::Ptr<Vst::IBStream>::adopt(static_cast<Vst::IBStream*>(object));
  char byte = 'x';
  EXPECT_EQ(stream->write(&byte, 1, nullptr), Vst::kResultOk);

  Vst::Uid other = Vst::IParameterChanges::iid;
  // Starts out non-null, so the last check proves that a refusal clears the caller's pointer and
  // does not merely leave it alone.
  object = stream.get();
  EXPECT_EQ(host->createInstance(other, other, &object), Vst::kNotImplemented);
  EXPECT_EQ(object, nullptr);
}
} // namespace
