"""Named configurations of the app: the environment it runs with, for the engine's variables and,
in the bench build only, MT_BENCH_TRIAL (shell/gtk/engine_levers.h). A name may join several with
"+": "skia-cpu+cache-viewer" sets both.
"""

TRIAL = "MT_BENCH_TRIAL"

# The web process's memory limit and the fractions of it where the engine releases caches,
# conservatively and then strictly, checked every second; never a kill threshold. The loaded
# bench page holds about 250 MB there, so the strict level is in force.
WEB_PRESSURE = "web-memory=200:0.33:0.5:1"
NETWORK_PRESSURE = "network-memory=40:0.33:0.5:1"

CONFIGS = {
    "shipped": {},
    "skia-cpu": {"WEBKIT_SKIA_ENABLE_CPU_RENDERING": "1"},
    # The program sets the variable above for itself; only the bench build can turn it off.
    "gl-painting": {TRIAL: "painting=gpu"},
    "skia-cpu-0-threads": {"WEBKIT_SKIA_ENABLE_CPU_RENDERING": "1",
                           "WEBKIT_SKIA_CPU_PAINTING_THREADS": "0"},
    "no-dmabuf": {"WEBKIT_DISABLE_DMABUF_RENDERER": "1"},
    "gdk-gl-off": {"GDK_DEBUG": "gl-disable"},
    # JavaScriptCore reads its options from JSC_<name> in every process that starts it.
    "jsc-small-heap": {"JSC_forceRAMSize": str(512 * 1024 * 1024)},
    "jsc-no-jit": {"JSC_useJIT": "false"},
    "cache-viewer": {TRIAL: "cache-model=document-viewer"},
    "pressure": {TRIAL: f"{WEB_PRESSURE},{NETWORK_PRESSURE}"},
}

DESCRIPTIONS = {
    "shipped": "as shipped",
    "skia-cpu": "WEBKIT_SKIA_ENABLE_CPU_RENDERING=1",
    "gl-painting": "the engine's Skia paints through GL (software GL here), not on the CPU",
    "skia-cpu-0-threads": "the same and WEBKIT_SKIA_CPU_PAINTING_THREADS=0",
    "no-dmabuf": "WEBKIT_DISABLE_DMABUF_RENDERER=1",
    "gdk-gl-off": "GDK_DEBUG=gl-disable: the toolkit opens no GL context in the host",
    "jsc-small-heap": "JSC_forceRAMSize=512 MB: JavaScriptCore sizes its heap for a machine of "
                      "that memory",
    "jsc-no-jit": "JSC_useJIT=false: JavaScriptCore interprets, compiling nothing",
    "cache-viewer": "web context's cache model WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER",
    "pressure": "memory pressure: web process limit 200 MB, network 40 MB; conservative 0.33, "
                "strict 0.5, polled every 1 s; no kill threshold",
}


def environment(name):
    """The variables of configuration `name`: one of CONFIGS, or several joined with "+". Trials
    add up; an engine variable set twice must agree."""
    merged = {}
    for part in name.split("+"):
        if part not in CONFIGS:
            raise ValueError(f"no configuration {part!r}; known: {', '.join(CONFIGS)}")
        for variable, value in CONFIGS[part].items():
            if variable == TRIAL and merged.get(TRIAL):
                merged[TRIAL] += "," + value
            elif merged.get(variable, value) != value:
                raise ValueError(f"{name}: {variable} set to {merged[variable]} and {value}")
            else:
                merged[variable] = value
    return merged


def describe(name):
    return "; ".join(DESCRIPTIONS[part] for part in name.split("+"))
