#include <gtest/gtest.h>

#include "bank/slider_bank.h"

namespace {

TEST(BankRecord, CopyTextCutsAndTerminates) {
    char label[plinq::LABEL_SIZE];
    std::string s79(79, 'a'), s80(80, 'b');
    plinq::copyText(label, sizeof label, s79.c_str());
    EXPECT_EQ(std::string(label), s79);
    plinq::copyText(label, sizeof label, s80.c_str());
    EXPECT_EQ(std::string(label), std::string(79, 'b'));
    plinq::copyText(label, sizeof label, nullptr);
    EXPECT_EQ(std::string(label), "");
}

}  // namespace
