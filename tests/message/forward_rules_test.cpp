/*
 * Checks the forward rules: the subject prefix, the dashed title and header lines placed above
 * forwarded text, and the name given to an attachment carried into the forward.
 */
#include "message/forward_rules.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(ForwardSubject, KeepsAnExistingFw) {
    EXPECT_EQ(ForwardSubject("fw: news"), "fw: news");
    EXPECT_EQ(ForwardSubject("FW: news"), "FW: news");
    // Only fw: in any case counts as present; Fwd: is not recognised, so Fw: goes in front of it.
    EXPECT_EQ(ForwardSubject("Fwd: news"), "Fw: Fwd: news");
}

TEST(ForwardHeaderBlock, TitleAsWideAsTheWidestLine) {
    // The plain title "--- Forwarded Message ---" is 25 characters, so matching a 32-character
    // line puts seven more dashes in front. The absent Date header gives no line.
    const std::string headers =
        "Subject: Lunch on Friday at noon\r\nFrom: ann@x.org\r\nTo: bob@y.org\r\n\r\n";
    // "Subject: Lunch on Friday at noon" is 32 characters wide.
    EXPECT_EQ(ForwardHeaderBlock({"Subject", "Date", "From", "To"}, headers),
              "-------"
              "--- Forwarded Message ---\r\nSubject: Lunch on Friday at noon\r\n"
              "From: ann@x.org\r\nTo: bob@y.org");
    // Never wider than 70; an absent header still counts with its name.
    const std::string wide = "Subject: " + std::string(90, 's') + "\r\n\r\n";
    // A 99-character subject line would call for a wider title, but the title line stops at
    // kForwardTitleWidth.
    EXPECT_EQ(ForwardHeaderBlock({"Subject"}, wide).find("\r\n"), kForwardTitleWidth);
    EXPECT_EQ(ForwardHeaderBlock({"X"}, wide), "--- Forwarded Message ---");
}

TEST(CarriedAttachmentName, TakesTheFileNameOrCountsThePart) {
    EXPECT_EQ(CarriedAttachmentName("Content-Type: text/plain\r\nContent-Disposition: attachment; "
                                    "filename=\"a b.txt\"\r\n\r\nx",
                                    1),
              "a b.txt");
    EXPECT_EQ(CarriedAttachmentName(
                  "Content-Disposition: attachment; filename=plain.pdf; size=3\r\n\r\nx", 2),
              "plain.pdf");
    // Without a file name, the part is named Attachment followed by the number passed in.
    EXPECT_EQ(CarriedAttachmentName("Content-Type: image/gif\r\n\r\nx", 3), "Attachment3");
}

}  // namespace
}  // namespace orv
