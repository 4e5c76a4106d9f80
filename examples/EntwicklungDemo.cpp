// Develops a raw Bayer frame into an 8-bit colour image with the development
// facade: a 16-bit PGM (P5, red at the top-left site) given on the command
// line, or a generated colour scene, through the recommended list of the
// parameter text shipped beside the program (EntwicklungEmpfohlen.txt; the
// standard list is EntwicklungStandard.txt beside it), into a binary PPM (P6).
//
//   processcore_entwicklung_demo [input.pgm|-] [output.ppm] [parameters.txt]

#include "BildEntwicklungInterface1.h"
#include "ProzessPrmListe2.h"
#include "SyntheticFrames.h"

#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Frame {
    int rows = 0;
    int columns = 0;
    int maximum = 0;
    std::vector<uint16_t> samples;
};

// A P5 header is the magic, width, height and maximum, separated by white
// space and comments; one white-space byte precedes the samples, which are
// big-endian when the maximum needs two bytes.
bool ReadPgm(const std::string& path, Frame& f)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string magic;
    in >> magic;
    if (magic != "P5")
        return false;
    int values[3] = {};
    for (int& v : values) {
        in >> std::ws;
        while (in.peek() == '#') {
            std::string comment;
            std::getline(in, comment);
            in >> std::ws;
        }
        if (!(in >> v) || v <= 0)
            return false;
    }
    in.get();
    f.columns = values[0];
    f.rows = values[1];
    f.maximum = values[2];
    if (f.maximum > 65535 || f.rows > 1 << 15 || f.columns > 1 << 15)
        return false;
    const std::size_t n = std::size_t(f.rows) * std::size_t(f.columns);
    const int bytes = f.maximum > 255 ? 2 : 1;
    std::vector<unsigned char> raw(n * std::size_t(bytes));
    if (!in.read(reinterpret_cast<char*>(raw.data()), std::streamsize(raw.size())))
        return false;
    f.samples.resize(n);
    for (std::size_t k = 0; k < n; ++k)
        f.samples[k] = bytes == 2 ? uint16_t(raw[2 * k] << 8 | raw[2 * k + 1]) : raw[k];
    return true;
}

Frame Scene()
{
    const fixtures::ColourScene scene = fixtures::MakeColourScene(768, 1024);
    Frame f;
    f.rows = scene.rows;
    f.columns = scene.columns;
    f.maximum = 16383;
    f.samples = fixtures::BayerMosaic(scene, 0);
    return f;
}

// The parameter text beside the program.
std::string Beside(const char* program, const char* name)
{
    const std::string p = program;
    const std::size_t slash = p.find_last_of('/');
    return slash == std::string::npos ? name : p.substr(0, slash + 1) + name;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string input = argc > 1 ? argv[1] : "-";
    const std::string output = argc > 2 ? argv[2] : "entwicklung.ppm";
    const std::string parameters = argc > 3 ? argv[3] : Beside(argv[0], "EntwicklungEmpfohlen.txt");

    Frame frame;
    if (input == "-") {
        frame = Scene();
    } else if (!ReadPgm(input, frame)) {
        std::cerr << "cannot read a P5 image from " << input << "\n";
        return 1;
    }
    // The development works on even sizes; the samples keep the frame's
    // stride.
    const int stride = frame.columns;
    frame.rows &= ~1;
    frame.columns &= ~1;
    if (frame.rows < 16 || frame.columns < 16) {
        std::cerr << "the frame is too small\n";
        return 1;
    }

    std::ifstream text(parameters, std::ios::binary);
    const std::string prm{std::istreambuf_iterator<char>(text), {}};
    ProzessPrmListe2 liste;
    if (prm.empty() || liste.ReadTextBuffer(int(prm.size()), prm.c_str()) != 0) {
        std::cerr << "cannot read the parameter text " << parameters << "\n";
        return 1;
    }

    std::unique_ptr<BildEntwicklungInterface1> be(ErzeugeBildEntwicklungInterface1(0));
    // The frame's own description, set before every frame: black level,
    // maximum and Bayer phase; the maximum also for the tone tables.
    int korrektur[30] = {};
    double korrekturD[16] = {};
    const int inOut[11] = {0, 0, frame.maximum, 0, 0, 0, 0, 0, 0, 0, 0};
    int status = be->SetzePrmListe(&liste, 0, 0);
    if (status == 0)
        status = be->HolePrmWerte(4000, korrektur, korrekturD);
    korrektur[2] = frame.maximum;
    if (status == 0)
        status = be->SetzePrmWerte(4000, korrektur, korrekturD);
    if (status == 0)
        status = be->SetzePrmWerte(6000, inOut, nullptr);
    if (status != 0) {
        std::cerr << "the parameter text " << parameters << " cannot be set (" << status << ")\n";
        return 1;
    }

    std::vector<uint16_t> mosaik(std::size_t(frame.rows) * std::size_t(frame.columns));
    for (int r = 0; r < frame.rows; ++r)
        for (int c = 0; c < frame.columns; ++c)
            mosaik[std::size_t(r) * std::size_t(frame.columns) + std::size_t(c)] =
                frame.samples[std::size_t(r) * std::size_t(stride) + std::size_t(c)];
    CI2Matrix ein{frame.rows, frame.columns, mosaik.data()};
    std::vector<uint8_t> rgb(std::size_t(frame.rows) * std::size_t(frame.columns) * 3);
    C3I1Matrix aus;
    aus.rows = frame.rows;
    aus.columns = frame.columns;
    aus.data = rgb.data();

    const int e = be->ProcessingBM_I2_RGB_CI1(&ein, &aus);
    if (e != 0) {
        std::cerr << "development failed with " << e << "\n";
        return 1;
    }
    std::ofstream out(output, std::ios::binary);
    out << "P6\n" << frame.columns << " " << frame.rows << "\n255\n";
    out.write(reinterpret_cast<const char*>(rgb.data()), std::streamsize(rgb.size()));
    if (!out) {
        std::cerr << "cannot write " << output << "\n";
        return 1;
    }
    std::cout << "developed " << frame.columns << " x " << frame.rows << " (maximum " << frame.maximum << ") into "
              << output << "\n";
    return 0;
}
