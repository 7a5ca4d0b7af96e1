"""A WebM (VP8) clip of scrolling colour bars, made with the engine's own GStreamer, for the pages
that count a video's frames (the end-to-end rendering test and the bench)."""

import ctypes


class _MiniObject(ctypes.Structure):
    _fields_ = [("type", ctypes.c_size_t), ("refcount", ctypes.c_int),
                ("lockstate", ctypes.c_int), ("flags", ctypes.c_uint),
                ("copy", ctypes.c_void_p), ("dispose", ctypes.c_void_p),
                ("free", ctypes.c_void_p), ("priv_uint", ctypes.c_uint),
                ("priv_pointer", ctypes.c_void_p)]


class _Message(ctypes.Structure):
    _fields_ = [("mini_object", _MiniObject), ("type", ctypes.c_int)]


GST_STATE_NULL, GST_STATE_PLAYING = 1, 4
GST_MESSAGE_EOS, GST_MESSAGE_ERROR = 1, 2


def make_clip(path, seconds=30):
    """Encodes a WebM (VP8) file of colour bars that scroll sideways, with the GStreamer the
    engine itself plays video with: its encoder and muxer come with the engine's packages."""
    gst = ctypes.CDLL("libgstreamer-1.0.so.0")
    gst.gst_init(None, None)
    gst.gst_parse_launch.restype = ctypes.c_void_p
    gst.gst_parse_launch.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
    gst.gst_element_set_state.argtypes = [ctypes.c_void_p, ctypes.c_int]
    gst.gst_element_get_bus.restype = ctypes.c_void_p
    gst.gst_element_get_bus.argtypes = [ctypes.c_void_p]
    gst.gst_bus_timed_pop_filtered.restype = ctypes.POINTER(_Message)
    gst.gst_bus_timed_pop_filtered.argtypes = [ctypes.c_void_p, ctypes.c_uint64, ctypes.c_int]
    gst.gst_object_unref.argtypes = [ctypes.c_void_p]
    gst.gst_mini_object_unref.argtypes = [ctypes.c_void_p]
    pipeline = gst.gst_parse_launch(
        (f"videotestsrc num-buffers={seconds * 25} pattern=smpte horizontal-speed=4 ! "
         "video/x-raw,width=320,height=240,framerate=25/1 ! vp8enc deadline=1 ! webmmux ! "
         f"filesink location={path}").encode(), None)
    if not pipeline:
        raise RuntimeError("GStreamer cannot build the clip's pipeline")
    bus = gst.gst_element_get_bus(pipeline)
    gst.gst_element_set_state(pipeline, GST_STATE_PLAYING)
    message = gst.gst_bus_timed_pop_filtered(bus, 60 * 10**9, GST_MESSAGE_EOS | GST_MESSAGE_ERROR)
    ended = bool(message) and message.contents.type == GST_MESSAGE_EOS
    if message:
        gst.gst_mini_object_unref(message)
    gst.gst_element_set_state(pipeline, GST_STATE_NULL)
    gst.gst_object_unref(bus)
    gst.gst_object_unref(pipeline)
    if not ended:
        raise RuntimeError("GStreamer did not finish the clip")
    with open(path, "rb") as clip:
        return clip.read()
