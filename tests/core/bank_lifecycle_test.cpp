// The bank's lifecycle through the host's instance tables: create, destroy,
// copy, descln and changeID.
#include <string.h>

#include <string>
#include <vector>

#include "binding_fixture.h"
#include "instance/bank_instance.h"
#include "support/bytes.h"
#include "support/param_name.h"

namespace {

using plinq_test::BindingWorld;
using plinq_test::pathNames;
using plinq_test::PIXELS_PER_BYTE;
using Names = std::vector<std::string>;

using testsupport::bytesOf;

// Makes an item handle out of a plain number, for tests that only compare and replace owners; 0
// stands for the null handle.
HostItem itemNumber(uintptr_t n) {
    return reinterpret_cast<HostItem>(n);
}

// A scene with "Cube" and "Ball" (standard channels) and a bank holding
// Cube's Position.X and Ball's Rotation.H, bound, and one unbound slider.
struct TwoItemBank {
    // The order matters to the tests: sliders[0] is Cube's, sliders[1] is Ball's and sliders[2] is
    // the unbound one, which is also owned by Cube. Only the first two have a channel, hence the
    // two callbacks expected of such a bank.
    explicit TwoItemBank(BindingWorld &world) : w(world) {
        hostsim::Scene &s = w.scene();
        cube = s.addObject("Cube");
        ball = s.addObject("Ball");
        s.addStandardChannels(cube);
        s.addStandardChannels(ball);
        cubeX = s.itemChannel(cube, "Position.X");
        ballH = s.itemChannel(ball, "Rotation.H");
        bank = w.newBank();
        w.addSlider(bank, cubeX);
        w.addSlider(bank, ballH);
        w.addUnboundSlider(bank, {"Gone", "Channel"}, cube);
    }
    // Held by reference, so the world must be declared before this struct and outlive it.
    BindingWorld &w;
    HostItem cube, ball;
    HostChannel cubeX, ballH;
    plinq::SliderBank *bank;
};

// ------------------------------------------------------------ create

TEST(BankLifecycleCreate, NewBankHasTheDefaultsAndNoCallback) {
    BindingWorld world;
    // Starts with a text of its own, so that the empty string checked below shows that create
    // really reported no error.
    std::string error = "unset";
    auto *bank = static_cast<plinq::SliderBank *>(world.instances().create(&error));
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(error, "");

    // Everything not listed here is zero.
    plinq::SliderBank expected;
    // The comparison below is byte for byte, padding included, so the expected bank is cleared as
    // raw memory before its fields are set. A new field with a default other than zero has to be
    // listed here too.
    memset(&expected, 0, sizeof expected);
    expected.bankFlags = plinq::BANK_AUTO_KEY;
    expected.width = 256.0;
    expected.height = 12.0;
    expected.minWidth = 256;
    expected.panelColor[0] = expected.panelColor[1] = expected.panelColor[2] = 1.0f;
    strcpy(expected.bankName, "plinq_MasterPanel");
    expected.trackX = 20.0;
    expected.trackLength = 126.0;
    EXPECT_EQ(bytesOf(bank), bytesOf(&expected));
    EXPECT_EQ(world.instances().callbacksInstalled(bank), 0);
}

TEST(BankLifecycleCreate, AllocationFailureGivesTheErrorTextAndNoBank) {
    BindingWorld world;
    // Zero refuses the very next allocation. It is set once the world stands, so that the refusal
    // falls on the bank that create asks for.
    plinq::allocationsUntilFailure = 0;
    std::string error;
    EXPECT_EQ(world.instances().create(&error), nullptr);
    EXPECT_EQ(error, "Tiny Allocation Failed");
    EXPECT_TRUE(world.instances().live().empty());
    EXPECT_TRUE(world.host.misuseLog().empty());
}

// ------------------------------------------------------------ destroy

TEST(BankLifecycleDestroy, WithdrawsEveryCallbackAndNothingReachesTheBankAfter) {
    BindingWorld world;
    TwoItemBank tb(world);
    ASSERT_EQ(world.instances().callbacksInstalled(tb.bank), 2);
    EXPECT_TRUE(world.instances().destroy(tb.bank));
    EXPECT_EQ(world.scene().callbackCountOn(tb.cubeX), 0);
    EXPECT_EQ(world.scene().callbackCountOn(tb.ballH), 0);

    // Three different events follow the destroy: a channel going away, an item being renamed and
    // the time changing. Each could reach the bank through a callback that was left behind.
    world.scene().destroyChannel(tb.cubeX);
    world.scene().renameItem(tb.ball, "Sphere");
    world.timeChange(1.0);
    // The host reports any callback left installed or delivered to the
    // destroyed bank; there is none.
    EXPECT_TRUE(world.host.misuseLog().empty());

    plinq::destroy(nullptr);  // none: nothing to do
    EXPECT_TRUE(world.host.misuseLog().empty());
}

// ------------------------------------------------------------ copy

TEST(BankLifecycleCopy, DestinationGetsTheContentWithItsOwnNamesAndCallbacks) {
    BindingWorld world;
    TwoItemBank tb(world);
    plinq::SliderBank *source = tb.bank;
    source->x = 40;
    source->collapsed = 1;
    plinq::copyText(source->bankName, plinq::BANK_NAME_SIZE, "Face");

    // The destination holds a slider of its own on another channel first.
    plinq::SliderBank *dest = world.newBank();
    HostChannel scaleZ = world.scene().itemChannel(tb.cube, "Scale.Z");
    // Gives copy something to withdraw: the old callback on Scale.Z must go when the destination's
    // content is replaced.
    world.addSlider(dest, scaleZ);

    EXPECT_EQ(world.instances().copy(dest, source), "");
    EXPECT_EQ(world.scene().callbackCountOn(scaleZ), 0);  // withdrawn from the old slider
    EXPECT_EQ(dest->sliderCount, 3);
    EXPECT_EQ(dest->x, 40);
    EXPECT_EQ(dest->collapsed, 1);
    EXPECT_STREQ(dest->bankName, "Face");
    for (int i = 0; i < 3; ++i) {
        const plinq::SliderEntry &a = source->sliders[i];
        const plinq::SliderEntry &b = dest->sliders[i];
        EXPECT_EQ(a.channel, b.channel);
        EXPECT_EQ(a.channelItem, b.channelItem);
        EXPECT_STREQ(a.label, b.label);
        EXPECT_EQ(pathNames(a), pathNames(b));
        // Equal text in different blocks: each bank owns its names, so either one can free its own
        // without touching the other's.
        for (int n = 0; n < a.pathCount; ++n) EXPECT_NE(a.path[n], b.path[n]) << i << "/" << n;
    }
    // Two callbacks for three sliders, since the unbound one has no channel to listen on.
    EXPECT_EQ(world.instances().callbacksInstalled(dest), 2);
    EXPECT_EQ(world.scene().callbackCountOn(tb.cubeX), 2);  // one per bank

    // Releasing the source's names leaves the destination's whole, and the reverse.
    plinq::freeChannelPath(source->sliders[0].path, source->sliders[0].pathCount);
    EXPECT_EQ(pathNames(dest->sliders[0]), (Names{"Cube", "Position.X"}));
    plinq::freeChannelPath(dest->sliders[2].path, dest->sliders[2].pathCount);
    EXPECT_EQ(pathNames(source->sliders[2]), (Names{"Gone", "Channel"}));
}

TEST(BankLifecycleCopy, BothBanksHearTheirChannelsEachWithItself) {
    BindingWorld world;
    TwoItemBank tb(world);
    plinq::SliderBank *dest = world.newBank();
    world.instances().copy(dest, tb.bank);

    // One rename has to arrive twice, once for each bank. A callback installed with the wrong bank
    // would leave one of the two paths at "Cube".
    world.scene().renameItem(tb.cube, "Box");  // code 9 rebuilds both paths
    EXPECT_EQ(pathNames(tb.bank->sliders[0]), (Names{"Box", "Position.X"}));
    EXPECT_EQ(pathNames(dest->sliders[0]), (Names{"Box", "Position.X"}));
    world.scene().destroyChannel(tb.ballH);  // code 0 unbinds in both
    EXPECT_EQ(tb.bank->sliders[1].channel, nullptr);
    EXPECT_EQ(dest->sliders[1].channel, nullptr);

    // With the source gone, the destination must still hear about Cube's channel, so destroying
    // one bank may withdraw only that bank's callbacks.
    world.instances().destroy(tb.bank);
    world.scene().destroyChannel(tb.cubeX);
    EXPECT_EQ(dest->sliders[0].channel, nullptr);
    EXPECT_TRUE(world.host.misuseLog().empty());
}

TEST(BankLifecycleCopy, CopyOverItselfChangesNothing) {
    BindingWorld world;
    TwoItemBank tb(world);
    // The bytes include the name pointers, so equality afterwards means that the very same blocks
    // are still in place. Reading the names then shows that they were not freed, and the callback
    // count that none was doubled or withdrawn.
    const std::string before = bytesOf(tb.bank);
    EXPECT_EQ(plinq::copy(tb.bank, tb.bank), nullptr);
    EXPECT_EQ(bytesOf(tb.bank), before);
    EXPECT_EQ(pathNames(tb.bank->sliders[0]), (Names{"Cube", "Position.X"}));
    EXPECT_EQ(world.instances().callbacksInstalled(tb.bank), 2);
}

TEST(BankLifecycleCopy, NameThatCannotBeCopiedLeavesItsSlotNull) {
    BindingWorld world;
    TwoItemBank tb(world);
    plinq::SliderBank *dest = world.newBank();
    // The counters are set after both banks exist, so they count the copy's own allocations:
    // "Cube" succeeds, "Position.X" is refused, and "Ball" and "Rotation.H" succeed again.
    plinq::allocationsUntilFailure = 1;  // the first name is copied, the next is not
    plinq::failuresInARow = 1;
    // A lost name is no error for copy: it reports success, and the slot reads as "(null)" while
    // its neighbours and the source stay whole.
    EXPECT_EQ(world.instances().copy(dest, tb.bank), "");
    EXPECT_EQ(pathNames(dest->sliders[0]), (Names{"Cube", "(null)"}));
    EXPECT_EQ(pathNames(dest->sliders[1]), (Names{"Ball", "Rotation.H"}));
    EXPECT_EQ(pathNames(tb.bank->sliders[0]), (Names{"Cube", "Position.X"}));
}

TEST(BankLifecycleCopy, SlotsOutOfUseShareNothingWithTheSource) {
    BindingWorld world;
    TwoItemBank tb(world);
    // A slider dropped from the end may leave its old pointers behind.
    tb.bank->sliders[5].path[0] = tb.bank->sliders[0].path[0];
    plinq::SliderBank *dest = world.newBank();
    world.instances().copy(dest, tb.bank);
    // Runs from the first slot past sliderCount to the end of the array, so the pointer planted in
    // slot 5 is covered.
    for (int i = tb.bank->sliderCount; i < plinq::MAX_SLIDERS; ++i)
        for (char *name : dest->sliders[i].path) EXPECT_EQ(name, nullptr);
    // Takes the planted pointer out again, so that the block has one owner when the bank is torn
    // down.
    tb.bank->sliders[5].path[0] = nullptr;
}

// ------------------------------------------------------------ descln

struct DesclnCase {
    std::string name;
    std::string description;
};

// GoogleTest calls this to print a parameter; the size alone keeps the 255-byte name out of the
// test output.
void PrintTo(const DesclnCase &c, std::ostream *os) {
    *os << c.name.size() << " bytes";
}

class BankLifecycleDescln : public ::testing::TestWithParam<DesclnCase> {};

TEST_P(BankLifecycleDescln, IsSliderFollowedByTheWholeName) {
    BindingWorld world;
    plinq::SliderBank *bank = world.newBank();
    plinq::copyText(bank->bankName, plinq::BANK_NAME_SIZE, GetParam().name.c_str());
    EXPECT_EQ(world.instances().describe(bank), GetParam().description);
}

// The name with percent signs must come through unchanged, so it may not be used as a format
// string. The longest name must not be cut: with the seven characters of "Slider_" the description
// is 262 characters long.
INSTANTIATE_TEST_SUITE_P(
    Names, BankLifecycleDescln,
    ::testing::Values(DesclnCase{"Arm", "Slider_Arm"},
                      DesclnCase{"plinq_MasterPanel", "Slider_plinq_MasterPanel"},
                      DesclnCase{"100% %s %d", "Slider_100% %s %d"}, DesclnCase{"", "Slider_"},
                      DesclnCase{std::string(255, 'n'), "Slider_" + std::string(255, 'n')}));

TEST(BankLifecycleDesclnEdges, TextOutlivesTheCallAndANewBankIsDescribedByDefault) {
    BindingWorld world;
    plinq::SliderBank *bank = world.newBank();
    // The pointer is kept across the rename to show that the text is not a view of bankName. It is
    // compared before descln runs again, so nothing is promised about it after a second call.
    const char *text = plinq::descln(bank);
    plinq::copyText(bank->bankName, plinq::BANK_NAME_SIZE, "Renamed");
    EXPECT_STREQ(text, "Slider_plinq_MasterPanel");
    EXPECT_STREQ(plinq::descln(bank), "Slider_Renamed");
}

// ------------------------------------------------------------ changeID

struct ChangeCase {
    // `pairs` lists old and new ids in turn, so its length must be even; `before` and `after` are
    // the owner that both sliders have around the call.
    const char *title;
    std::vector<uintptr_t> pairs;  // old, new, ...; the ending pair is added
    uintptr_t before, after;       // channelItem
};

void PrintTo(const ChangeCase &c, std::ostream *os) {
    *os << c.title;
}

class BankLifecycleChangeID : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(BankLifecycleChangeID, AppliesPairsInOrderToEverySlider) {
    const ChangeCase &c = GetParam();
    BindingWorld world;
    plinq::SliderBank *bank = world.newBank();
    // Two sliders with the same owner, so that a walk stopping at the first match would be
    // noticed.
    int a = world.addUnboundSlider(bank, {"A", "X"}, itemNumber(c.before));
    int b = world.addUnboundSlider(bank, {"B", "X"}, itemNumber(c.before));
    std::vector<HostItem> pairs;
    for (uintptr_t h : c.pairs) pairs.push_back(itemNumber(h));
    // Two nulls make the pair that ends the list; the empty case consists of this pair alone.
    pairs.push_back(nullptr);
    pairs.push_back(nullptr);

    plinq::changeID(bank, pairs.data());
    EXPECT_EQ(bank->sliders[a].channelItem, itemNumber(c.after));
    EXPECT_EQ(bank->sliders[b].channelItem, itemNumber(c.after));
}

// Pairs are applied one after another to the current owner. With 1 to 2 and then 2 to 3, owner 1
// ends as 3; in the other order the pair for 2 finds nothing, and 1 ends as 2. A null new id is an
// ordinary change that clears the owner, while a null old id ends the list even when its partner
// is 5, so the pair 7 to 8 is not reached.
INSTANTIATE_TEST_SUITE_P(
    Pairs, BankLifecycleChangeID,
    ::testing::Values(ChangeCase{"one pair", {1, 2}, 1, 2},
                      ChangeCase{"chained pairs", {1, 2, 2, 3}, 1, 3},
                      ChangeCase{"pairs in the other order do not chain", {2, 3, 1, 2}, 1, 2},
                      ChangeCase{"no matching pair", {4, 5}, 1, 1},
                      ChangeCase{"empty list", {}, 1, 1}, ChangeCase{"deleted item", {1, 0}, 1, 0},
                      ChangeCase{"stops at the ending pair", {0, 5, 7, 8}, 7, 7}),
    testsupport::CaseIndex());

TEST(BankLifecycleChangeIDEdges, RefreshesOnlyBoundAutomaticLabelsAndNeverShrinksTheWidth) {
    BindingWorld world;
    TwoItemBank tb(world);
    plinq::SliderBank *bank = tb.bank;
    plinq::SliderEntry &bound = bank->sliders[0];    // Cube:Position.X
    plinq::SliderEntry &typed = bank->sliders[1];    // Ball:Rotation.H
    plinq::SliderEntry &unbound = bank->sliders[2];  // owner Cube
    // The old label is 28 bytes long, matching the width set below, and its replacement
    // "Cube:Position.X" has 15. The width staying at 28 therefore shows that changeID does not
    // shrink it.
    plinq::copyText(bound.label, plinq::LABEL_SIZE, "an old and rather long label");
    plinq::copyText(typed.label, plinq::LABEL_SIZE, "typed");
    typed.flags |= plinq::SLIDER_CUSTOM_LABEL;
    plinq::copyText(unbound.label, plinq::LABEL_SIZE, "unbound");
    bank->labelWidth = PIXELS_PER_BYTE * 28;
    // Cube owns both the bound slider and the unbound one, so the first pair has to change two
    // owners.
    HostItem pairs[] = {tb.cube, itemNumber(77), tb.ball, itemNumber(78), nullptr, nullptr};

    plinq::changeID(bank, pairs);
    EXPECT_EQ(bound.channelItem, itemNumber(77));
    EXPECT_STREQ(bound.label, "Cube:Position.X");
    EXPECT_EQ(typed.channelItem, itemNumber(78));
    EXPECT_STREQ(typed.label, "typed");
    // The owner changes on all three sliders, whether bound or not; only the label refresh depends
    // on the channel and the custom label flag.
    EXPECT_EQ(unbound.channelItem, itemNumber(77));
    EXPECT_STREQ(unbound.label, "unbound");
    EXPECT_EQ(bank->labelWidth, PIXELS_PER_BYTE * 28);
    // Channels and paths stay as they were.
    EXPECT_EQ(bound.channel, tb.cubeX);
    EXPECT_EQ(pathNames(bound), (Names{"Cube", "Position.X"}));

    // Starting from zero shows the raising side: the 15 bytes of the refreshed label set the
    // width, and the shorter "typed" and "unbound" could not account for it.
    bank->labelWidth = 0;
    HostItem back[] = {itemNumber(77), tb.cube, nullptr, nullptr};
    plinq::changeID(bank, back);
    EXPECT_EQ(bank->labelWidth, PIXELS_PER_BYTE * 15);  // raised to the refreshed label
}

TEST(BankLifecycleChangeIDEdges, DeletingAnItemRenumbersTheOwnersThatFollow) {
    BindingWorld world;
    TwoItemBank tb(world);  // Cube is item 1, Ball item 2
    // Added after Cube and Ball so that its handle, compared at the end, shows that the scene does
    // renumber what follows a deleted item.
    HostItem light = world.scene().addLight("Key");
    world.scene().deleteItem(tb.cube);

    EXPECT_EQ(tb.bank->sliders[0].channel, nullptr);  // Cube's channels went first
    EXPECT_EQ(tb.bank->sliders[0].channelItem, nullptr);
    // Ball's owner handle has to follow the renumbering, while its channel handle stays the same
    // and the slider stays bound.
    EXPECT_EQ(tb.bank->sliders[1].channelItem, world.scene().findItem("Ball"));
    EXPECT_NE(tb.bank->sliders[1].channelItem, tb.ball);
    EXPECT_EQ(tb.bank->sliders[1].channel, tb.ballH);
    EXPECT_NE(world.scene().findItem("Key"), light);
    EXPECT_TRUE(world.host.misuseLog().empty());
}

}  // namespace
