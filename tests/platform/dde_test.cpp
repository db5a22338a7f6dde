/*
 * Exercises dde::ClientLink against servers registered in the same process: a link names
 * "service|topic", opens when set to Manual mode, and then sends execute bytes or request items to
 * the server registered for that service. Registrations are scoped, so several tests drop the
 * server mid-test to check that a link closes the moment its server goes and reopens only when its
 * mode is set again. dde::Recorder acts as the server, recording each transaction and refusing
 * from a chosen one.
 */
#include <gtest/gtest.h>

#include "dde/link.h"
#include "dde/server.h"
#include "runtime/cp932.h"

namespace {

// Setting Manual after the topic opens the conversation; it throws dde::Error when nobody serves
// the service and topic, so callers get either an open link or an exception.
dde::ClientLink linkTo(const std::string& topic)
{
    dde::ClientLink link;
    link.setLinkTopic(topic);
    link.setLinkMode(dde::ClientLink::Manual);
    return link;
}

}  // namespace

TEST(DdeLink, ExecutesThroughTheServerOfItsService)
{
    dde::Recorder recorder("System");
    dde::ScopedRegistration reg("AutoCAD LT.DDE", recorder);
    dde::ClientLink link = linkTo("AutoCAD LT.DDE|System");
    EXPECT_TRUE(link.isOpen());
    // Manual reads back as 2.
    EXPECT_EQ(link.linkMode(), 2);
    link.execute("LINE 0,0 1,1 \r");
    // Sent as CP932 bytes; texts() gives the recorded transactions back as text.
    link.execute(rt::ToCp932("縦　断　図\r"));
    ASSERT_EQ(recorder.transactions().size(), 2u);
    EXPECT_EQ(recorder.transactions()[0].topic, "System");
    EXPECT_EQ(recorder.transactions()[0].bytes, "LINE 0,0 1,1 \r");
    EXPECT_EQ(recorder.texts()[1], "縦　断　図\r");
}

TEST(DdeLink, ServiceAndTopicIgnoreAsciiCase)
{
    dde::Recorder recorder("System");
    dde::ScopedRegistration reg("AutoCAD LT.DDE", recorder);
    EXPECT_TRUE(linkTo("autocad lt.dde|SYSTEM").isOpen());
}

TEST(DdeLink, NoServerForTheServiceFailsWithAClearErrorAndStaysClosed)
{
    dde::ClientLink link;
    link.setLinkTopic("AutoCAD LT.DDE|System");
    try {
        // The error message names the missing service.
        link.setLinkMode(dde::ClientLink::Manual);
        FAIL() << "the link opened with nobody serving";
    } catch (const dde::Error& e) {
        EXPECT_NE(std::string(e.what()).find("AutoCAD LT.DDE"), std::string::npos) << e.what();
    }
    // A failed open leaves the mode at 0, and execute on that link throws.
    EXPECT_EQ(link.linkMode(), 0);
    EXPECT_THROW(link.execute("LINE\r"), dde::Error);
}

TEST(DdeLink, UnknownTopicIsRefused)
{
    dde::Recorder recorder("System");
    dde::ScopedRegistration reg("AutoCAD LT.DDE", recorder);
    // A Recorder made with "System" refuses any other topic, so opening throws.
    EXPECT_THROW(linkTo("AutoCAD LT.DDE|Drawing1"), dde::Error);
}

TEST(DdeLink, FailsOnceTheServerHasGoneAndCanBeOpenedAgainWhenItReturns)
{
    dde::Recorder recorder;
    dde::ClientLink link;
    {
        dde::ScopedRegistration reg("AutoCAD LT.DDE", recorder);
        link = linkTo("AutoCAD LT.DDE|System");
    }
    // The registration ended with its scope, so this execute fails and the link stays closed.
    EXPECT_THROW(link.execute("x\r"), dde::Error);
    EXPECT_FALSE(link.isOpen());
    dde::ScopedRegistration again("AutoCAD LT.DDE", recorder);
    // Setting Manual again opens a new conversation with the returned server.
    link.setLinkMode(dde::ClientLink::Manual);
    link.execute("x\r");
    EXPECT_EQ(recorder.transactions().size(), 1u);
}

// The link shows the conversation as it is: closed as soon as its server has
// gone, before any transaction tries it, and closed for good when a server of
// the same name comes back (that is another conversation, opened anew).
TEST(DdeLink, IsClosedFromTheMomentItsServerGoesEvenWhenOneOfTheSameNameComesBack)
{
    dde::Recorder first, second;
    dde::ClientLink link;
    {
        dde::ScopedRegistration reg("AutoCAD LT.DDE", first);
        link = linkTo("AutoCAD LT.DDE|System");
        EXPECT_TRUE(link.isOpen());
    }
    // Closed already, before any transaction was tried.
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(link.linkMode(), dde::ClientLink::None);

    dde::ScopedRegistration back("AutoCAD LT.DDE", second);
    // A new server of the same name does not reopen the old link; the execute fails without
    // reaching it.
    EXPECT_FALSE(link.isOpen());
    EXPECT_THROW(link.execute("x\r"), dde::Error);
    EXPECT_TRUE(second.transactions().empty());
    link.setLinkMode(dde::ClientLink::Manual);
    link.execute("x\r");
    EXPECT_EQ(second.transactions().size(), 1u);
}

// A server that ends while it runs a transaction (AutoCAD quitting) fails
// that transaction, and the link is closed afterwards.
TEST(DdeLink, AServerThatEndsDuringATransactionLeavesTheLinkClosed)
{
    struct Ending : dde::Server {
        bool servesTopic(std::string_view) const override { return true; }
        void execute(std::string_view, std::string_view) override
        {
            // Unregisters itself in the middle of execute and then fails.
            dde::unregisterServer("AutoCAD LT.DDE");
            throw dde::Error("ended");
        }
    } ending;
    dde::ScopedRegistration reg("AutoCAD LT.DDE", ending);
    dde::ClientLink link = linkTo("AutoCAD LT.DDE|System");
    EXPECT_THROW(link.execute("QUIT\r"), dde::Error);
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(dde::findServer("AutoCAD LT.DDE"), nullptr);
}

TEST(DdeLink, ChangingTheTopicClosesTheLink)
{
    dde::Recorder recorder;
    dde::ScopedRegistration reg("AutoCAD LT.DDE", recorder);
    dde::ClientLink link = linkTo("AutoCAD LT.DDE|System");
    // Setting the topic closes the link even when it is the same topic.
    link.setLinkTopic("AutoCAD LT.DDE|System");
    EXPECT_FALSE(link.isOpen());
    link.setLinkMode(dde::ClientLink::None);
    EXPECT_EQ(link.linkMode(), 0);
}

TEST(DdeRecorder, RefusesFromTheTransactionItIsToldAndKeepsTheEarlierOnes)
{
    dde::Recorder recorder;
    dde::ScopedRegistration reg("X", recorder);
    dde::ClientLink link = linkTo("X|Y");
    // Transactions count from 0: the first is kept, and the second and later are refused and not
    // recorded.
    recorder.failFrom(1);
    link.execute("a\r");
    EXPECT_THROW(link.execute("b\r"), dde::Error);
    ASSERT_EQ(recorder.transactions().size(), 1u);
    EXPECT_EQ(recorder.transactions()[0].bytes, "a\r");
}

TEST(DdeRegistry, ASecondServerForTheSameServiceIsRefused)
{
    dde::Recorder a, b;
    dde::ScopedRegistration reg("AutoCAD LT.DDE", a);
    // Service names compare ignoring ASCII case, so the upper-case name collides and the first
    // server stays registered.
    EXPECT_THROW(dde::registerServer("AUTOCAD LT.DDE", b), dde::Error);
    EXPECT_EQ(dde::findServer("autocad lt.dde"), &a);
}

// A request asks the server of the open conversation for an item's data; a
// server that serves no such item says so apart from other failures, and a
// link whose server has gone fails as an execute does.
TEST(DdeLink, RequestsAnItemFromTheServerOfItsConversation)
{
    struct Answering : dde::Server {
        bool servesTopic(std::string_view) const override { return true; }
        void execute(std::string_view, std::string_view) override {}
        std::string request(std::string_view topic, std::string_view item) override
        {
            if (item == "Broken")
                throw dde::Error("cannot answer now");
            // Items other than Status and Broken go to the base Server::request, which the test
            // expects to throw UnknownItem.
            if (item != "Status")
                return Server::request(topic, item);
            return std::string(topic) + " ready";
        }
    } answering;
    dde::ClientLink link;
    {
        dde::ScopedRegistration reg("AutoCAD LT.DDE", answering);
        link = linkTo("AutoCAD LT.DDE|System");
        EXPECT_EQ(link.request("Status"), "System ready");
        EXPECT_THROW(link.request("Topics"), dde::UnknownItem);
        // The handler order tells an unknown item apart from other dde::Error failures; the
        // server's own message passes through unchanged.
        try {
            link.request("Broken");
            FAIL() << "the failure was not passed on";
        } catch (const dde::UnknownItem&) {
            FAIL() << "a failure is not an unknown item";
        } catch (const dde::Error& e) {
            EXPECT_STREQ(e.what(), "cannot answer now");
        }
        EXPECT_TRUE(link.isOpen()) << "a refused request keeps the conversation";
    }
    // After the scope the server is gone: the request fails as a plain error and leaves the link
    // closed.
    try {
        link.request("Status");
        FAIL() << "a request reached a server that has gone";
    } catch (const dde::UnknownItem&) {
        FAIL() << "a gone server is not an unknown item";
    } catch (const dde::Error&) {
    }
    EXPECT_FALSE(link.isOpen());
}

TEST(DdeRecorder, ServesNoItem)
{
    dde::Recorder recorder;
    dde::ScopedRegistration reg("X", recorder);
    // A Recorder serves no item, and a request is not recorded as a transaction.
    EXPECT_THROW(linkTo("X|Y").request("DrawingFiles"), dde::UnknownItem);
    EXPECT_TRUE(recorder.transactions().empty());
}
