#include "pdf_check/stream_data.hpp"

#include <qpdf/Pipeline.hh>

#include <stdexcept>

namespace orvelle::pdf_check {
namespace {

struct LimitReached {};

// Keeps what it is given up to the limit, then stops the decoding by
// throwing: qpdf stops inflating and reports the stream as not read.
class LimitedData : public Pipeline {
 public:
  LimitedData(std::string& bytes, std::size_t limit)
      : Pipeline("limited data", nullptr), bytes_(bytes), limit_(limit) {}

  void write(unsigned char const* data, size_t length) override {
    const auto room = limit_ - bytes_.size();
    bytes_.append(reinterpret_cast<const char*>(data), length < room ? length : room);
    if (length > room) {
      reached_ = true;
      throw LimitReached();
    }
  }
  void finish() override {}

  bool reached() const { return reached_; }

 private:
  std::string& bytes_;
  std::size_t limit_;
  bool reached_ = false;
};

// Appends the stream's data to `data`; false when the limit stopped it.
bool append_stream(QPDFObjectHandle stream, DecodedData& data, std::size_t limit) {
  LimitedData pipeline(data.bytes, limit);
  bool filtered = false;
  bool read = false;
  try {
    read = stream.pipeStreamData(&pipeline, &filtered, 0, qpdf_dl_generalized, true, false);
  } catch (const LimitReached&) {
  }
  if (pipeline.reached()) return false;
  if (!read || !filtered) throw std::runtime_error("stream data cannot be decoded");
  return true;
}

}  // namespace

DecodedData decode_stream(QPDFObjectHandle stream, std::size_t limit) {
  DecodedData data;
  data.complete = append_stream(stream, data, limit);
  return data;
}

DecodedData decode_content(QPDFObjectHandle contents, std::size_t limit) {
  DecodedData data;
  auto streams = contents.isArray() ? contents.getArrayAsVector() : std::vector<QPDFObjectHandle>{contents};
  for (auto& stream : streams) {
    if (!stream.isStream()) continue;
    if (!append_stream(stream, data, limit) || data.bytes.size() == limit) {
      data.complete = false;
      return data;
    }
    data.bytes += '\n';
  }
  return data;
}

}  // namespace orvelle::pdf_check
