// Writes the program's own sound effects as 16-bit mono PCM wave files into the folder given
// as the only argument: snd03.wav ... snd33.wav (every id the program plays, plus the click
// variant "11"). Every sound is computed from tones, sweeps and envelopes, so the program ships
// no recorded audio; each id gets a shape of its own so that the sounds are told apart by ear.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Samples = std::vector<double>;  // -1 ... 1

int SampleCount(double seconds) {
    return static_cast<int>(seconds * kRate);
}

// Attack and release in seconds; a linear fade at both ends avoids clicks at the edges.
double Envelope(int i, int count, double attack, double release) {
    double t = static_cast<double>(i) / kRate;
    double left = static_cast<double>(count - i) / kRate;
    double gain = 1.0;
    if (attack > 0 && t < attack) gain = t / attack;
    if (release > 0 && left < release) gain = std::min(gain, left / release);
    return gain;
}

// A sine whose frequency glides exponentially from `from` to `to` Hz.
Samples Sweep(double from, double to, double seconds, double volume = 0.6) {
    int count = SampleCount(seconds);
    Samples out(count);
    double phase = 0;
    for (int i = 0; i < count; ++i) {
        double progress = static_cast<double>(i) / count;
        double freq = from * std::pow(to / from, progress);
        phase += kTwoPi * freq / kRate;
        out[i] = volume * std::sin(phase) * Envelope(i, count, 0.005, 0.02);
    }
    return out;
}

Samples Tone(double freq, double seconds, double volume = 0.6) {
    return Sweep(freq, freq, seconds, volume);
}

// A struck tone: sine with a few overtones and an exponential decay, for chimes.
Samples Bell(double freq, double seconds, double volume = 0.5) {
    int count = SampleCount(seconds);
    Samples out(count);
    for (int i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kRate;
        double body = std::sin(kTwoPi * freq * t) + 0.35 * std::sin(kTwoPi * 2 * freq * t) +
                      0.12 * std::sin(kTwoPi * 3 * freq * t);
        out[i] = volume * body / 1.47 * std::exp(-4.0 * t) * Envelope(i, count, 0.003, 0.03);
    }
    return out;
}

// A rounded square wave: the buzzy colour of refusals.
Samples Buzz(double freq, double seconds, double volume = 0.4) {
    int count = SampleCount(seconds);
    Samples out(count);
    for (int i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kRate;
        double square = std::tanh(4.0 * std::sin(kTwoPi * freq * t));
        out[i] = volume * square * Envelope(i, count, 0.004, 0.015);
    }
    return out;
}

// A short decaying tick with a falling pitch: the soft click of buttons.
Samples Click(double freq, double fall, double seconds) {
    int count = SampleCount(seconds);
    Samples out(count);
    double phase = 0;
    for (int i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kRate;
        phase += kTwoPi * freq * (1.0 - fall * t / seconds) / kRate;
        out[i] = 0.7 * std::sin(phase) * std::exp(-t * 90.0) * Envelope(i, count, 0.001, 0.005);
    }
    return out;
}

Samples Silence(double seconds) {
    return Samples(SampleCount(seconds), 0.0);
}

Samples Join(std::initializer_list<Samples> parts) {
    Samples out;
    for (const Samples& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Adds b onto a (a grows to fit).
Samples Mix(Samples a, const Samples& b) {
    if (a.size() < b.size()) a.resize(b.size(), 0.0);
    for (std::size_t i = 0; i < b.size(); ++i) a[i] += b[i];
    return a;
}

// The slide hum: whole periods of every component in one second, so the loop joins without
// a seam.
Samples LoopHum() {
    int count = kRate;
    Samples out(count);
    for (int i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kRate;
        double tremolo = 0.8 + 0.2 * std::sin(kTwoPi * 6 * t);
        double body = std::sin(kTwoPi * 110 * t) + 0.5 * std::sin(kTwoPi * 220 * t) +
                      0.2 * std::sin(kTwoPi * 331 * t);
        out[i] = 0.3 * tremolo * body / 1.7;
    }
    return out;
}

struct Sound {
    const char* id;
    std::function<Samples()> make;
};

const std::vector<Sound>& AllSounds() {
    static const std::vector<Sound> sounds = {
        {"03",
         [] {
             return Join({Tone(880, 0.12), Silence(0.03), Tone(660, 0.18)});
         }},
        {"05",
         [] {
             return Join({Buzz(196, 0.09), Silence(0.04), Buzz(196, 0.12)});
         }},
        {"10", [] { return Click(1800, 0.3, 0.04); }},
        {"11", [] { return Click(1350, 0.5, 0.045); }},
        {"15", [] { return Sweep(400, 1300, 0.25, 0.5); }},
        {"17",
         [] {
             return Join({Tone(660, 0.06), Tone(880, 0.06), Tone(1100, 0.08)});
         }},
        {"18",
         [] {
             return Join({Tone(1200, 0.04, 0.5), Tone(1600, 0.05, 0.5)});
         }},
        {"19",
         [] {
             return Join({Tone(880, 0.08, 0.5), Silence(0.02), Tone(1320, 0.12, 0.5)});
         }},
        {"24", [] { return Mix(Sweep(1200, 250, 0.32, 0.5), Sweep(600, 125, 0.32, 0.2)); }},
        {"25",
         [] {
             return Join({Mix(Tone(1000, 0.15, 0.3), Tone(1400, 0.15, 0.3)), Silence(0.05),
                          Mix(Tone(1000, 0.15, 0.3), Tone(1400, 0.15, 0.3))});
         }},
        {"26",
         [] {
             return Join(
                 {Bell(523.25, 0.12), Bell(659.25, 0.12), Bell(783.99, 0.12), Bell(1046.5, 0.5)});
         }},
        {"27",
         [] {
             return Join({Tone(784, 0.14, 0.5), Silence(0.03), Tone(392, 0.22, 0.5)});
         }},
        {"28", [] { return LoopHum(); }},
        {"29", [] { return Sweep(320, 140, 0.14, 0.7); }},
        {"30",
         [] {
             return Join({Sweep(600, 1200, 0.1), Silence(0.03), Sweep(600, 1200, 0.1),
                          Silence(0.03), Sweep(600, 1200, 0.1)});
         }},
        {"31",
         [] {
             return Join({Tone(1000, 0.07), Silence(0.04), Tone(1500, 0.1)});
         }},
        {"32",
         [] {
             return Join({Bell(659.25, 0.1), Bell(830.6, 0.1), Bell(987.8, 0.4)});
         }},
        {"33",
         [] {
             return Join({Buzz(400, 0.1), Buzz(300, 0.1), Buzz(200, 0.2)});
         }},
    };
    return sounds;
}

void PutLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The RIFF/WAVE container with one PCM format chunk and one data chunk.
std::string WaveFile(const Samples& samples) {
    std::string data;
    for (double s : samples) {
        double clipped = std::clamp(s, -1.0, 1.0);
        PutLe(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(clipped * 32767)), 2);
    }
    std::string out = "RIFF";
    PutLe(out, static_cast<std::uint32_t>(36 + data.size()), 4);
    out += "WAVEfmt ";
    PutLe(out, 16, 4);         // format chunk size
    PutLe(out, 1, 2);          // PCM
    PutLe(out, 1, 2);          // mono
    PutLe(out, kRate, 4);      // sample rate
    PutLe(out, kRate * 2, 4);  // bytes per second
    PutLe(out, 2, 2);          // block align
    PutLe(out, 16, 2);         // bits per sample
    out += "data";
    PutLe(out, static_cast<std::uint32_t>(data.size()), 4);
    return out + data;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    std::string folder = argv[1];
    for (const Sound& sound : AllSounds()) {
        std::string path = folder + "/snd" + sound.id + ".wav";
        if (!WriteFile(path, WaveFile(sound.make()))) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
