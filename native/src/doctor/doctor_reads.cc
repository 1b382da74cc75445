/*
 * Runs gcloud reads for the doctor's checks, each within its bound. Each read records how it
 * ended: no answer, a failure text, or a parsed JSON answer, plus the time it took. readSideBySide
 * starts one asynchronous task per request and returns the reads in request order.
 */
#include "native/src/doctor/doctor_reads.h"

#include <future>

#include "native/src/core/native_errors.h"
#include "native/src/gcloud/gcloud_cli.h"
#include "torvane/schema/shell_words.h"

namespace torvane::native::doctor {

const nlohmann::json& DoctorRead::json() const {
  // Lets a check turn a failed read back into the exception its own error handling expects.
  if (failure) throw core::NativeErrorException(*failure);
  return answer;
}

std::string gcloudCommandLine(const std::vector<std::string>& args) {
  std::vector<std::string> words{"gcloud"};
  words.insert(words.end(), args.begin(), args.end());
  return schema::shellLine(words);
}

DoctorRead readGcloud(const DoctorReadRequest& request) {
  DoctorRead read;
  read.made = true;
  // The command line shown to the user is built before --format=json is appended, so it shows the
  // request's arguments without it.
  read.commandLine = gcloudCommandLine(request.args);
  read.bound = request.bound;
  std::vector<std::string> args = request.args;
  if (!request.outputDropped) args.push_back("--format=json");
  const auto started = std::chrono::steady_clock::now();
  const process::ProcessResult result = gcloud::runGcloud(args, request.bound);
  read.took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - started);
  // A timed-out read gets neither a failure nor an answer; only unanswered says it ran out of
  // time.
  if (result.timedOut) {
    read.unanswered = true;
  } else if (request.outputDropped) {
    if (!result.succeeded()) read.failure = gcloud::gcloudFailureText(args, result);
  } else {
    try {
      read.answer = gcloud::jsonAnswerOf(args, result);
    } catch (const core::NativeErrorException& e) {
      read.failure = e.what();
    }
  }
  return read;
}

std::vector<DoctorRead> readSideBySide(const std::vector<DoctorReadRequest>& requests) {
  std::vector<std::future<DoctorRead>> running;
  running.reserve(requests.size());
  for (const auto& request : requests) {
    // std::launch::async starts each request on its own thread so the reads overlap. std::cref
    // passes the request by reference instead of copying it.
    running.push_back(std::async(std::launch::async, readGcloud, std::cref(request)));
  }
  // Every read ends before the first result leaves, so none outlives its request.
  for (auto& read : running) read.wait();
  std::vector<DoctorRead> reads;
  reads.reserve(running.size());
  for (auto& read : running) reads.push_back(read.get());
  return reads;
}

}  // namespace torvane::native::doctor
