/*
 * Checks the two message sinks: one records messages and plays back queued answers, the other
 * prints to stderr and answers no.
 */
#include "platform/Messages.h"

#include <gtest/gtest.h>

namespace kov::platform {
namespace {

TEST(MessagesTest, RecordingSinkRecordsAndAnswersFromQueueThenNo) {
    RecordingMessageSink sink;
    sink.QueueAnswer(true);
    sink.QueueAnswer(false);
    sink.Notify(u"저장했습니다");
    EXPECT_TRUE(sink.AskYesNo(u"q1"));
    EXPECT_FALSE(sink.AskYesNo(u"q2"));
    EXPECT_FALSE(sink.AskYesNo(u"q3"));  // queue ran dry

    // The notice and the three questions share one list in call order, so index 0 is the notice.
    ASSERT_EQ(sink.shown.size(), 4u);
    EXPECT_FALSE(sink.shown[0].question);
    EXPECT_EQ(sink.shown[0].text, u"저장했습니다");
    for (std::size_t i = 1; i < 4; ++i) EXPECT_TRUE(sink.shown[i].question);
    EXPECT_EQ(sink.shown[3].text, u"q3");
}

TEST(MessagesTest, StderrSinkPrintsOneUtf8LinePerMessageAndAnswersNo) {
    StderrMessageSink sink;
    testing::internal::CaptureStderr();
    sink.Notify(u"실패하였습니다");
    // The line break inside the question must come out as a space to keep it on one line.
    const bool answer = sink.AskYesNo(u"레지스트리를\n제거하시겠습니까?");
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(answer);
    EXPECT_EQ(out, "실패하였습니다\n레지스트리를 제거하시겠습니까?\n");
}

}  // namespace
}  // namespace kov::platform
