/*
 * Checks the function that turns one frame of game state into gains, pitches, triggers and a
 * listener. A table changes one idling frame at a time and compares the voices, with fresh memory
 * for each row. The later tests sweep the engine's spin, count footsteps over many frames and feed
 * in random extreme values. Where frames follow each other, the memory returned by one call has to
 * be passed to the next, since it carries the distance left to the next step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include "sound/sound_shaping.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The car idling at the start, watched from the camera's first position.
SoundInputs idling() {
    // Fields not set here keep their defaults, and the rows rely on those describing someone
    // driving a car at rest: the row for no steps while driving sets only the walking speed.
    SoundInputs in;
    in.carPosition = Vector3(0, 2, 2);
    in.walkerPosition = Vector3(0, 10, 0);
    in.eye = Vector3(0, 10, -10);
    in.target = Vector3(0, 2, 2);
    in.dt = 1.0f / 60.0f;
    return in;
}

// Spin at which the engine sounds at `hz`, by the shaping's own scale.
float spinForHz(float hz) {
    // Inverts a linear scale on which spin 0 sounds at the lowest loop's frequency and 3600 at the
    // highest. With the 30, 90 and 210 Hz the rows use, 90 Hz needs 60 / 180 * 3600 = 1200.
    return (hz - kEngineLoopHz[0]) / (kEngineLoopHz[2] - kEngineLoopHz[0]) * 3600.0f;
}

struct Expect {
    float low, mid, high;  // engine loop gains
    float squeal, wind;
    bool thud, step;
};

// A row holds only its difference from the idling frame, applied by set, and the complete result
// expected from it.
struct Row {
    const char* name;
    std::function<void(SoundInputs&)> set;
    Expect want;
};

// Two loops at this share of a level have the power of one at the full level: 0.3 * 0.7071 =
// 0.2121, and twice its square is 0.09, the square of 0.3. The row that uses it sits at the
// geometric mean of 30 and 90 Hz, about 52, so the crossfade is even in ratio and not in hertz.
const float kHalfPower = std::sqrt(0.5f);
constexpr float kIdle = 0.3f;  // the engine's level at idle throttle
constexpr float kFull = 0.6f;  // and at full throttle

const Row kRows[] = {
    {"idle", [](SoundInputs&) {}, {kIdle, 0, 0, 0, 0, false, false}},
    {"idle, full throttle is louder", [](SoundInputs& in) { in.throttle = 1; },
     {kFull, 0, 0, 0, 0, false, false}},
    {"between the low and mid loops both play at equal power",
     [](SoundInputs& in) { in.engineSpin = spinForHz(std::sqrt(30.0f * 90.0f)); },
     {kIdle * kHalfPower, kIdle * kHalfPower, 0, 0, 0, false, false}},
    {"at the mid loop's own speed it plays alone",
     [](SoundInputs& in) { in.engineSpin = spinForHz(90); }, {0, kIdle, 0, 0, 0, false, false}},
    {"at the top loop's speed it plays alone",
     [](SoundInputs& in) { in.engineSpin = spinForHz(210); }, {0, 0, kIdle, 0, 0, false, false}},
    {"beyond the top loop it carries on alone",
     [](SoundInputs& in) { in.engineSpin = 1e9f; }, {0, 0, kIdle, 0, 0, false, false}},
    {"a wheel turning backwards reads as idle",
     [](SoundInputs& in) { in.engineSpin = -50; }, {kIdle, 0, 0, 0, 0, false, false}},
    {"slip just under the threshold is quiet", [](SoundInputs& in) { in.drivenSlip = 0.99f; },
     {kIdle, 0, 0, 0, 0, false, false}},
    {"full wheel spin squeals at half level", [](SoundInputs& in) { in.drivenSlip = 10; },
     {kIdle, 0, 0, 0.3f, 0, false, false}},
    {"a sliding car squeals fully",
     [](SoundInputs& in) {
         // The slip angle counts only while the car moves, hence the speed. That speed also brings
         // in wind, which grows with the square of speed up to 15: (5 / 15) squared is 1/9 of 0.7.
         in.slipAngle = 30;
         in.carSpeed = 5;
     },
     {kIdle, 0, 0, 0.6f, 0.7f / 9, false, false}},
    {"a car at rest does not squeal from its slip angle",
     [](SoundInputs& in) { in.slipAngle = 90; }, {kIdle, 0, 0, 0, 0, false, false}},
    {"wind at half the full speed is at a quarter level",
     [](SoundInputs& in) { in.carSpeed = 7.5f; }, {kIdle, 0, 0, 0, 0.7f / 4, false, false}},
    {"wind at full speed", [](SoundInputs& in) { in.carSpeed = 40; },
     {kIdle, 0, 0, 0, 0.7f, false, false}},
    {"a brush with a wall is too soft to hear",
     [](SoundInputs& in) { in.speedLostInHit = 0.4f; }, {kIdle, 0, 0, 0, 0, false, false}},
    {"a hit thuds", [](SoundInputs& in) { in.speedLostInHit = 9; },
     {kIdle, 0, 0, 0, 0, true, false}},
    {"walking steps at once",
     [](SoundInputs& in) {
         // The fresh memory has no stride under way, so the very first frame already steps.
         in.driving = false;
         in.walkerSpeed = 30;
     },
     {kIdle, 0, 0, 0, 0, false, true}},
    {"no steps while driving", [](SoundInputs& in) { in.walkerSpeed = 30; },
     {kIdle, 0, 0, 0, 0, false, false}},
    // Guards: what a bad value feeds goes quiet, the rest plays on.
    {"NaN spin silences the engine only",
     [](SoundInputs& in) {
         // Speed 15 gives full wind, which shows that the bad spin does not spread to the other
         // voices.
         in.engineSpin = kNaN;
         in.carSpeed = 15;
     },
     {0, 0, 0, 0, 0.7f, false, false}},
    {"infinite throttle silences the engine", [](SoundInputs& in) { in.throttle = kInf; },
     {0, 0, 0, 0, 0, false, false}},
    {"NaN slip silences the squeal only",
     [](SoundInputs& in) {
         // The angle and speed alone would squeal at 0.6; one bad slip value silences the voice
         // instead of leaving the other to drive it.
         in.drivenSlip = kNaN;
         in.slipAngle = 30;
         in.carSpeed = 5;
     },
     {kIdle, 0, 0, 0, 0.7f / 9, false, false}},
    {"NaN speed silences squeal and wind",
     [](SoundInputs& in) {
         // A slip of 10 squeals at 0.3 with the car at rest, so the silence here comes from the
         // speed.
         in.carSpeed = kNaN;
         in.drivenSlip = 10;
     },
     {kIdle, 0, 0, 0, 0, false, false}},
    {"infinite speed lost makes no thud", [](SoundInputs& in) { in.speedLostInHit = kInf; },
     {kIdle, 0, 0, 0, 0, false, false}},
    {"a car nowhere is silent, the walker still steps",
     [](SoundInputs& in) {
         // One bad coordinate is enough to silence the voices placed at the car.
         in.carPosition.x = kNaN;
         in.driving = false;
         in.walkerSpeed = 30;
     },
     {0, 0, 0, 0, 0, false, true}},
    {"NaN walking speed takes no step",
     [](SoundInputs& in) {
         in.driving = false;
         in.walkerSpeed = kNaN;
     },
     {kIdle, 0, 0, 0, 0, false, false}},
    {"a listener nowhere hears nothing",
     [](SoundInputs& in) {
         // The walking and the hit would each trigger a sound, so this row shows that a bad
         // listener holds back triggers as well as gains.
         in.eye.y = kInf;
         in.driving = false;
         in.walkerSpeed = 30;
         in.speedLostInHit = 9;
     },
     {0, 0, 0, 0, 0, false, false}},
};

TEST(SoundShaping, Table) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        SoundInputs in = idling();
        row.set(in);
        // Empty memory for each row makes the result independent of the order of the table.
        const SoundParameters p = shapeSound(in, SoundMemory{}).parameters;
        EXPECT_NEAR(p[Voice::EngineLow].gain, row.want.low, 1e-4f);
        EXPECT_NEAR(p[Voice::EngineMid].gain, row.want.mid, 1e-4f);
        EXPECT_NEAR(p[Voice::EngineHigh].gain, row.want.high, 1e-4f);
        EXPECT_NEAR(p[Voice::Squeal].gain, row.want.squeal, 1e-4f);
        EXPECT_NEAR(p[Voice::Wind].gain, row.want.wind, 1e-4f);
        EXPECT_EQ(p[Voice::Thud].trigger, row.want.thud);
        // Gain and trigger must agree: a thud that starts silent fails, and so does a gain without
        // a trigger.
        EXPECT_EQ(p[Voice::Thud].gain > 0, row.want.thud);
        EXPECT_EQ(p[Voice::Footstep].trigger, row.want.step);
    }
}

// Wherever the engine is, the loops that play are pitched to one and the
// same firing frequency, which rises with the spin.
TEST(SoundShaping, EngineLoopsArePitchedToTheSameFrequencyThatRisesWithSpin) {
    float last = 0;
    for (float spin = 0; spin <= 3600; spin += 50) {
        SoundInputs in = idling();
        in.engineSpin = spin;
        const SoundParameters p = shapeSound(in, SoundMemory{}).parameters;
        const Voice loops[3] = {Voice::EngineLow, Voice::EngineMid, Voice::EngineHigh};
        // Stays at -1 if no loop is audible, which then fails the check against the last
        // frequency.
        float heard = -1;
        float power = 0;
        for (int i = 0; i < 3; ++i) {
            const VoiceSetting& v = p[loops[i]];
            power += v.gain * v.gain;
            // A loop this quiet is not heard, so its pitch is left unchecked, but its power has
            // already been added.
            if (v.gain < 1e-3f) continue;
            const float hz = v.pitch * kEngineLoopHz[i];
            if (heard >= 0) {
                EXPECT_NEAR(hz, heard, 1e-3f * hz) << spin;
            }
            heard = hz;
        }
        EXPECT_NEAR(power, kIdle * kIdle, 1e-4f) << "constant power across the crossfade, spin " << spin;
        EXPECT_GT(heard, last) << spin;
        last = heard;
    }
    // The sweep ends at spin 3600, the top of the scale, where the sound must have reached the
    // highest loop's own frequency.
    EXPECT_NEAR(last, kEngineLoopHz[2], 1e-3f);
}

// Steps come a stride (15 units) apart: two a second at a walking 30
// units/s, one at the 15 units/s of a side step; stopping starts over.
TEST(SoundShaping, FootstepsFollowTheWalkingPace) {
    struct Pace {
        float speed;
        int frames;
        int steps;
    };
    // At 30 units/s a stride takes 30 frames, so 120 frames step at 0, 30, 60 and 90. At 15 it
    // takes 60 frames, giving steps at 0 and 60.
    for (const Pace pace : {Pace{30, 120, 4}, Pace{15, 120, 2}, Pace{0, 120, 0}}) {
        SoundMemory memory;
        int steps = 0, lastStep = -1;
        for (int frame = 0; frame < pace.frames; ++frame) {
            SoundInputs in = idling();
            in.driving = false;
            in.walkerSpeed = pace.speed;
            const ShapedSound s = shapeSound(in, memory);
            // Without handing the memory on, every frame would look like setting off and would
            // step again.
            memory = s.memory;
            if (s.parameters[Voice::Footstep].trigger) {
                if (lastStep >= 0) {
                    // Standing still takes no step, so lastStep stays negative and the division by
                    // a speed of 0 is not reached.
                    EXPECT_EQ(frame - lastStep, std::lround(60 * 15 / pace.speed));
                }
                lastStep = frame;
                ++steps;
            }
        }
        EXPECT_EQ(steps, pace.steps) << pace.speed;
    }
    // Stopping and setting off again steps at once.
    SoundInputs walk = idling();
    walk.driving = false;
    walk.walkerSpeed = 30;
    SoundMemory memory = shapeSound(walk, SoundMemory{}).memory;
    SoundInputs stand = walk;
    stand.walkerSpeed = 0;
    // The first frame of walking began a stride that has most of its length left; one frame of
    // standing drops it, so the next step need not wait.
    memory = shapeSound(stand, memory).memory;
    EXPECT_TRUE(shapeSound(walk, memory).parameters[Voice::Footstep].trigger);
}

// Any mix of values, the worst included, gives gains in [0, 1] and finite
// pitches and places: nothing unusable ever leaves the shaping.
TEST(SoundShaping, EveryOutputIsUsableWhateverTheInput) {
    // Besides NaN and the infinities, the large values are finite themselves but overflow a float
    // when squared: 1e30 becomes 1e60. Squaring 1e-30 underflows to zero, which tests divisions by
    // a length.
    const float odd[] = {0, -0.0f, 1, -1, 1e-30f, 1e30f, -1e30f, kNaN, kInf, -kInf, 3600, 10};
    // The fixed seed gives the same sequence of numbers in every run, so a failing index can be
    // reproduced with the same build.
    std::mt19937 random(7);
    auto pick = [&] { return odd[random() % std::size(odd)]; };
    SoundMemory memory;
    for (int i = 0; i < 20000; ++i) {
        SoundInputs in;
        in.driving = random() % 2;
        in.engineSpin = pick();
        in.throttle = pick();
        in.drivenSlip = pick();
        in.slipAngle = pick();
        in.carSpeed = pick();
        in.speedLostInHit = pick();
        in.carPosition = Vector3(pick(), pick(), pick());
        in.walkerSpeed = pick();
        in.walkerPosition = Vector3(pick(), pick(), pick());
        in.eye = Vector3(pick(), pick(), pick());
        in.target = Vector3(pick(), pick(), pick());
        // The time step is drawn from the same list, so zero, negative and NaN durations reach the
        // stride count too.
        in.dt = pick();
        const ShapedSound s = shapeSound(in, memory);
        memory = s.memory;
        // The memory feeds the next iteration, so a NaN that got in here could spoil frames whose
        // own input is good.
        ASSERT_TRUE(std::isfinite(memory.strideLeft));
        const ListenerSetting& l = s.parameters.listener;
        for (const Vector3& v : {l.position, l.forward, l.up})
            ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << i;
        for (const VoiceSetting& v : s.parameters.voices) {
            // Comparisons with NaN are false, so this range check rejects a NaN gain too.
            ASSERT_TRUE(v.gain >= 0 && v.gain <= 1) << i;
            ASSERT_TRUE(std::isfinite(v.pitch) && v.pitch > 0 && v.pitch <= 3) << i;
            ASSERT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y) &&
                        std::isfinite(v.position.z))
                << i;
        }
    }
}

}  // namespace
