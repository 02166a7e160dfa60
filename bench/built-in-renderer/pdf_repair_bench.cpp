// Times the repair of Chromium's raw print of a document, in process, as the
// export calls it (PDF/UA on, the document's link texts), and prints the
// median and the fastest of the rounds in milliseconds as JSON.
//   pdf_repair_bench RAW.pdf DOCUMENT.html ROUNDS
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pdf_repair/document_links.hpp"
#include "pdf_repair/pdf_repair.hpp"

namespace {

std::string whole_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: pdf_repair_bench RAW.pdf DOCUMENT.html ROUNDS\n");
    return 2;
  }
  const std::string raw = whole_file(argv[1]);
  const std::string html = whole_file(argv[2]);
  const int rounds = std::atoi(argv[3]);
  std::vector<double> times;
  for (int round = 0; round < rounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    const auto repaired =
        orvelle::pdf_repair::repair_pdf(raw, {"Raport", true, orvelle::pdf_repair::document_link_texts(html)});
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (!repaired) {
      std::fprintf(stderr, "%s\n", repaired.error().c_str());
      return 1;
    }
    times.push_back(took.count());
  }
  std::sort(times.begin(), times.end());
  std::printf("{\"median\": %.1f, \"fastest\": %.1f}\n", times[times.size() / 2], times.front());
  return 0;
}
