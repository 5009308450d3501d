/*
 * Checks that PermissionStore keeps yes/no answers per permission in a JSON file in its folder, so
 * that a later store on the same folder sees them. A corrupt file reads as no answers and is moved
 * aside, and values other than the answer strings count as not asked. It also checks the name
 * mapping both ways, and that PendingQuestion merges requests made while a question is open into
 * one call of the asker.
 */
#include "platform/system/permission_store.h"

#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "platform/system/permission.h"
#include "tests/support/temp_dir.h"

namespace {

using sys::Permission;
using sys::PermissionStore;

TEST(PermissionStoreTest, AnswersAreKeptForTheNextStartUntilForgotten) {
    TempDir dir;
    {
        PermissionStore first(dir.path());
        // A store on a fresh folder has no answer for any permission.
        for (Permission p : sys::kAllPermissions) EXPECT_FALSE(first.answer(p).has_value()) << sys::permissionName(p);
        EXPECT_TRUE(first.remember(Permission::Camera, true));
        EXPECT_TRUE(first.remember(Permission::Location, false));
    }
    PermissionStore second(dir.path());
    EXPECT_EQ(second.answer(Permission::Camera), std::optional<bool>(true));
    EXPECT_EQ(second.answer(Permission::Location), std::optional<bool>(false));
    EXPECT_FALSE(second.answer(Permission::Microphone).has_value());

    EXPECT_TRUE(second.forget(Permission::Camera));
    // New stores read the file again, which shows that forget wrote through at once and left the
    // other answers alone.
    EXPECT_FALSE(PermissionStore(dir.path()).answer(Permission::Camera).has_value());
    EXPECT_EQ(PermissionStore(dir.path()).answer(Permission::Location), std::optional<bool>(false));

    // The result is not checked here, since only forgetAll's effect matters.
    second.remember(Permission::Photos, true);
    EXPECT_TRUE(second.forgetAll());
    for (Permission p : sys::kAllPermissions) EXPECT_FALSE(second.answer(p).has_value()) << sys::permissionName(p);
}

TEST(PermissionStoreTest, ACorruptFileReadsAsNotAskedAndIsKeptAside) {
    TempDir dir;
    PermissionStore store(dir.path());
    // Truncated JSON stands in for a file left half-written.
    std::ofstream(store.filePath()) << "{\"camera\": \"granted\", broken";
    // Reading the corrupt file gives "not asked" rather than an error.
    EXPECT_FALSE(store.answer(Permission::Camera).has_value());

    std::vector<std::filesystem::path> aside;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        if (e.path().filename().string().find(".corrupt-") != std::string::npos) aside.push_back(e.path());
    }
    ASSERT_EQ(aside.size(), 1u);
    // rfind at position 0 is a starts-with check: the moved-aside file keeps the suite's file name
    // with ".corrupt-" and a suffix appended.
    EXPECT_EQ(aside[0].filename().string().rfind(std::string(PermissionStore::kSuiteName) + ".json.corrupt-", 0), 0u);

    // After the corrupt file is set aside, a new answer writes a fresh file that a new store can
    // read.
    EXPECT_TRUE(store.remember(Permission::Camera, false));
    EXPECT_EQ(PermissionStore(dir.path()).answer(Permission::Camera), std::optional<bool>(false));
}

TEST(PermissionStoreTest, AValueThatIsNoAnswerReadsAsNotAsked) {
    TempDir dir;
    PermissionStore store(dir.path());
    // Only an answer string counts: boolean true, the number 1 and "maybe" all read as not asked,
    // while "denied" reads as false.
    std::ofstream(store.filePath()) << R"({"camera": true, "microphone": "maybe", "photos": 1, "location": "denied"})";
    EXPECT_FALSE(store.answer(Permission::Camera).has_value());
    EXPECT_FALSE(store.answer(Permission::Microphone).has_value());
    EXPECT_FALSE(store.answer(Permission::Photos).has_value());
    EXPECT_EQ(store.answer(Permission::Location), std::optional<bool>(false));
}

TEST(PermissionNameTest, NamesGoBothWays) {
    // Every permission maps to a name and back to itself; unknown names such as "contacts" map to
    // nothing.
    for (Permission p : sys::kAllPermissions) EXPECT_EQ(sys::permissionNamed(sys::permissionName(p)), p);
    EXPECT_FALSE(sys::permissionNamed("contacts").has_value());
}

TEST(PendingQuestionTest, RequestsWhileOpenShareOneQuestion) {
    sys::PendingQuestion question;
    int asked = 0;
    std::function<void(bool)> answer;
    const sys::PermissionAsk ask = [&](std::function<void(bool)> a) {
        ++asked;
        answer = std::move(a);
    };
    std::vector<bool> got;
    // The second request arrives while the first question is open, so it waits on the same answer
    // and the asker is called only once.
    question.ask(ask, [&](bool g) { got.push_back(g); });
    question.ask(ask, [&](bool g) { got.push_back(!g); });
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(question.isOpen());
    answer(true);
    // One answer reaches both waiters in the order they asked. The second inverts it, which is why
    // it stores false.
    EXPECT_EQ(got, (std::vector<bool>{true, false}));
    EXPECT_FALSE(question.isOpen());

    // After the answer the question is closed, so a new request asks again.
    question.ask(ask, [&](bool g) { got.push_back(g); });
    EXPECT_EQ(asked, 2);
}

TEST(PendingQuestionTest, AnAnswerAfterTheOwnerIsGoneReachesNobody) {
    std::function<void(bool)> answer;
    bool reached = false;
    {
        sys::PendingQuestion question;
        question.ask([&](std::function<void(bool)> a) { answer = std::move(a); }, [&](bool) { reached = true; });
    }
    // The answer callback outlives the PendingQuestion that made it. Calling it then must neither
    // crash nor reach the waiter.
    answer(true);
    EXPECT_FALSE(reached);
}

}  // namespace
