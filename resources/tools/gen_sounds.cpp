// Writes the shell's three sounds as 16-bit mono PCM WAV files: short
// chimes synthesised from a few sine partials with a soft envelope.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;

struct Note {
    double frequency; // Hz
    double start;     // s
    double length;    // s
};

// Mixes the notes in floating point, so overlapping notes simply add up, and converts to 16 bits
// once at the end. The buffer length comes from total alone: 0.6 s gives 13230 samples, and
// whatever no note covers stays silent.
std::vector<int16_t> render(const std::vector<Note>& notes, double total)
{
    std::vector<double> mix(static_cast<size_t>(total * kRate), 0.0);
    for (const Note& note : notes) {
        const size_t first = static_cast<size_t>(note.start * kRate);
        const size_t count = static_cast<size_t>(note.length * kRate);
        // The second bound cuts off a note that would run past the end of the buffer.
        for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
            // Time counts from the note's own start, so its sines and its 5 ms attack both begin
            // at zero and it enters without a click. At the note's end the decay has reached
            // exp(-6), about 0.0025, so stopping there is not heard.
            const double t = double(i) / kRate;
            // Quick attack, exponential decay.
            const double envelope = std::min(1.0, t / 0.005) * std::exp(-t * 6.0 / note.length);
            const double w = 2.0 * M_PI * note.frequency * t;
            mix[first + i] += envelope * (std::sin(w) + 0.3 * std::sin(2 * w) + 0.1 * std::sin(3 * w));
        }
    }
    std::vector<int16_t> samples(mix.size());
    // One note stays below 1.4 * 0.35 = 0.49, so two at once still fit under 1.0. The clamp keeps
    // denser mixes inside the int16_t range instead of wrapping.
    for (size_t i = 0; i < mix.size(); ++i)
        samples[i] = static_cast<int16_t>(std::lround(std::max(-1.0, std::min(1.0, mix[i] * 0.35)) * 32767));
    return samples;
}

// Shifts the bytes out lowest first, the order WAV needs, whatever the host's own byte order.
void put32(std::FILE* f, uint32_t v)
{
    const unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    std::fwrite(b, 1, 4, f);
}

void put16(std::FILE* f, uint16_t v)
{
    const unsigned char b[2] = {uint8_t(v), uint8_t(v >> 8)};
    std::fwrite(b, 1, 2, f);
}

bool writeWav(const std::string& path, const std::vector<int16_t>& samples)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out the 8 bytes up to and including itself: 36 further header bytes
    // plus the samples.
    put32(f, 36 + data);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(f, 16);
    put16(f, 1); // PCM
    put16(f, 1); // mono
    put32(f, kRate);
    // Bytes per second, then bytes per sample frame and bits per sample; all three must change
    // together with the sample format.
    put32(f, kRate * 2);
    put16(f, 2);
    put16(f, 16);
    std::fwrite("data", 1, 4, f);
    put32(f, data);
    for (int16_t s : samples)
        put16(f, static_cast<uint16_t>(s));
    // Closing flushes what is still buffered, so a full disk may show up only here.
    return std::fclose(f) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_sounds <resources folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    const struct {
        const char* name;
        std::vector<Note> notes;
        double total;
    } sounds[] = {
        // Rising: the link is up.
        {"Connected.wav", {{659.3, 0.0, 0.25}, {987.8, 0.12, 0.4}}, 0.6},
        // Falling: the link is down.
        {"Disconnected.wav", {{987.8, 0.0, 0.25}, {587.3, 0.12, 0.45}}, 0.6},
        // Two quick bells: a message.
        {"NewSms.wav", {{1318.5, 0.0, 0.18}, {1318.5, 0.2, 0.3}}, 0.55},
    };
    for (const auto& sound : sounds) {
        const std::string path = folder + "/" + sound.name;
        // The folder must already exist, since fopen creates none. The first failure ends the run
        // and leaves the files written before it.
        if (!writeWav(path, render(sound.notes, sound.total))) {
            std::fprintf(stderr, "gen_sounds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
