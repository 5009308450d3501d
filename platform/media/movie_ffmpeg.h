#pragma once

#include <chrono>
#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
}

// Ownership and small shared steps for the FFmpeg objects behind the movie writer.
namespace media::ff {

struct CodecContextFree { void operator()(AVCodecContext* c) const { avcodec_free_context(&c); } };
struct FrameFree { void operator()(AVFrame* f) const { av_frame_free(&f); } };
struct PacketFree { void operator()(AVPacket* p) const { av_packet_free(&p); } };
struct SwrFree { void operator()(SwrContext* s) const { swr_free(&s); } };
struct FifoFree { void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); } };
struct BufferUnref { void operator()(AVBufferRef* b) const { av_buffer_unref(&b); } };

using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using SwrPtr = std::unique_ptr<SwrContext, SwrFree>;
using FifoPtr = std::unique_ptr<AVAudioFifo, FifoFree>;
using BufferPtr = std::unique_ptr<AVBufferRef, BufferUnref>;

// `when` as a muxer's "creation_time" is given: "2024-06-01T12:00:02Z", UTC, whole seconds.
std::string creationTimeText(std::chrono::system_clock::time_point when);

// "what: reason" from an FFmpeg error code.
std::string errorText(const char* what, int code);

// Sends `frame` (nullptr to flush) and writes every packet the encoder gives back to `stream`.
std::string encodeAndWrite(AVCodecContext* codec, AVFrame* frame, AVFormatContext* muxer, AVStream* stream,
                           AVPacket* packet);

}  // namespace media::ff
