/* Browser platform: digital sound through Allegro's own mixer, on the page's
 * thread, between two turns of the game, so nothing needs a lock.
 *
 * Where the browser has an AudioWorklet, the mixed blocks are posted to a
 * small processor that plays them in order and asks for the next block when
 * one is used up; elsewhere a ScriptProcessorNode asks for each block.
 * The AudioContext is made when the page lets the game go, after the
 * player's click, tap or key on the start card (browsers allow sound only
 * after one), and resumed by the next where it starts suspended. It plays
 * silence while the page holds the game, and is suspended while the page
 * is hidden and after two seconds in which no voice played: a running
 * context keeps the browser's audio threads busy (a third of the page's CPU
 * on an idle menu), and a phone's battery pays for it. A voice starting
 * resumes it.
 * Test hook: when the page sets Module.pcmCapture to an array, every mixed
 * block is appended to it as an Int16Array (interleaved stereo). */
#include <stdint.h>
#include <emscripten.h>
#include "allegro.h"
#include "allegro/internal/aintern.h"
#include "eintern.h"

#define FRAMES 1024                     /* per block: 23 ms at 44.1 kHz */
#define AHEAD  3                        /* blocks queued in the worklet */

static int16_t mixbuf[FRAMES * 2];
static int sound_on;

/* The AudioContext is made once the page lets the game go (at once when
 * nothing holds it): making one opens the browser's output, tens of
 * milliseconds of the page's thread (a phone's CPU takes four times that)
 * that would otherwise fall in the start-up's loading behind the start
 * card, and the player's click has just allowed sound. The context runs at
 * the mixer's rate, known before it exists; the browser converts to its
 * output's. Returns 0 where the browser has no Web Audio. */
EM_JS(int, em_audio_open, (int frames, int ahead, int rate), {
   var AC = window.AudioContext || window.webkitAudioContext;
   if (!AC) return 0;
   var closed = false;
   Module['alAudioClosed'] = function () { closed = true; };
   async function open() {
      if (closed) return;
      var ctx;
      try { ctx = new AC({ latencyHint: 'interactive', sampleRate: rate }); } catch (e) { return; }
      Module['audioCtx'] = ctx;
      /* Nothing is mixed while the page holds the game (a hold put on it
       * later): the game's sounds start from their beginning when it is
       * let go. */
      var quiet = new Int16Array(frames * 2);
      var idleAfter = Math.ceil(2 * rate / frames), silent = 0, idle = false;
      /* A resume still pending when the game ends and closes the context is
       * rejected: nothing to do then. */
      function resumeQuietly() { ctx.resume().catch(function () {}); }
      function mix() {
         if (Module['holdTurns']) return quiet;
         var ptr = Module['_em_al_mix']();
         var pcm = HEAP16.subarray(ptr >> 1, (ptr >> 1) + frames * 2);
         if (Module['pcmCapture']) Module['pcmCapture'].push(pcm.slice());
         if (Module['_em_al_playing']()) silent = 0;
         else if (++silent >= idleAfter && !idle && ctx.state === 'running') {
            idle = true;
            ctx.suspend().catch(function () {});
         }
         return pcm;
      }
      var node = null, path;
      if (ctx.audioWorklet && window.AudioWorkletNode) {
         var code = [
            'class AllegroOut extends AudioWorkletProcessor {',
            '  constructor() { super(); this.q = []; this.at = 0; this.used = 0;',
            '    this.port.onmessage = (e) => this.q.push(e.data); }',
            '  process(inputs, outputs) {',
            '    const l = outputs[0][0], r = outputs[0][1];',
            '    for (let i = 0; i < l.length; i++) {',
            '      const b = this.q[0];',
            '      if (!b) { l[i] = r[i] = 0; continue; }',
            '      l[i] = b[this.at] / 32768; r[i] = b[this.at + 1] / 32768; this.at += 2;',
            '      if (this.at >= b.length) { this.q.shift(); this.at = 0; this.port.postMessage(1); }',
            '    }',
            '    return true;',
            '  }',
            '}',
            "registerProcessor('allegro-out', AllegroOut);"].join('\n');
         try {
            var url = URL.createObjectURL(new Blob([code], { type: 'application/javascript' }));
            await ctx.audioWorklet.addModule(url);
            URL.revokeObjectURL(url);
            node = new AudioWorkletNode(ctx, 'allegro-out', { numberOfInputs: 0, outputChannelCount: [2] });
            path = 'AudioWorklet';
         } catch (e) {
            node = null;
         }
      }
      /* The game ended while the worklet was being added. */
      if (closed) return;
      if (node) {
         var post = function () { var b = mix().slice(); node.port.postMessage(b, [b.buffer]); };
         node.port.onmessage = post;
         for (var i = 0; i < ahead; i++) post();
      } else {
         node = ctx.createScriptProcessor(frames, 0, 2);
         node.onaudioprocess = function (e) {
            var pcm = mix();
            var l = e.outputBuffer.getChannelData(0), r = e.outputBuffer.getChannelData(1);
            for (var i = 0; i < frames; i++) {
               l[i] = pcm[2 * i] / 32768;
               r[i] = pcm[2 * i + 1] / 32768;
            }
         };
         path = 'ScriptProcessorNode';
      }
      node.connect(ctx.destination);
      Module['audioPath'] = path;
      var hiddenSuspended = false;
      if (document.hidden) {
         hiddenSuspended = true;
         ctx.suspend();
      } else if (ctx.state === 'suspended') {
         resumeQuietly();
      }
      /* Not while a hold is on the game: a click then is a gesture too, but
       * the game's sounds wait for the game. */
      function resume() {
         if (ctx.state === 'suspended' && !document.hidden && !Module['holdTurns']) {
            idle = false;
            silent = 0;
            resumeQuietly();
         }
      }
      /* A voice started (esound.c's start_voice). A page hidden meanwhile
       * resumes when shown again. */
      Module['alSoundWake'] = function () {
         silent = 0;
         if (!idle) return;
         idle = false;
         if (document.hidden) hiddenSuspended = true;
         else resumeQuietly();
      };
      ['pointerdown', 'pointerup', 'keydown', 'touchend'].forEach(function (t) {
         window.addEventListener(t, resume, true);
      });
      document.addEventListener('visibilitychange', function () {
         if (document.hidden && ctx.state === 'running') {
            hiddenSuspended = true;
            ctx.suspend();
         } else if (!document.hidden && hiddenSuspended) {
            hiddenSuspended = false;
            ctx.resume();
         }
      });
   }
   if (Module['holdTurns']) Module['holdTurns'].then(open);
   else open();
   return 1;
});

EM_JS(void, em_audio_close, (void), {
   if (Module['alAudioClosed']) Module['alAudioClosed']();
   if (Module['audioCtx']) { Module['audioCtx'].close(); Module['audioCtx'] = null; }
   Module['alSoundWake'] = null;
});

EM_JS(void, em_audio_wake, (void), {
   if (Module['alSoundWake']) Module['alSoundWake']();
});

EMSCRIPTEN_KEEPALIVE int16_t *em_al_mix(void)
{
   if (sound_on)
      _mix_some_samples((uintptr_t)mixbuf, 0, TRUE);
   return mixbuf;
}

EMSCRIPTEN_KEEPALIVE int em_al_playing(void)
{
   int i;
   for (i = 0; i < digi_em.voices; i++)
      if (_mixer_get_position(i) >= 0)
         return TRUE;
   return FALSE;
}

int _em_sound_playing(void) { return sound_on && em_al_playing(); }

static void em_start_voice(int voice)
{
   _mixer_start_voice(voice);
   em_audio_wake();
}

static int em_digi_detect(int input) { return !input; }

static int em_digi_init(int input, int voices)
{
   if (input)
      return -1;
   _sound_bits = 16;
   _sound_stereo = TRUE;
   /* Twice the rate of the game's sounds (22,050 Hz): the mixer takes
    * each sample twice, and the browser converts to its output's rate with
    * a better filter than the mixer's. */
   _sound_freq = 44100;
   digi_em.voices = voices;
   /* The mixer first: the worklet asks for blocks as soon as it exists. */
   if (_mixer_init(FRAMES * 2, _sound_freq, TRUE, TRUE, &digi_em.voices) != 0)
      return -1;
   if (!em_audio_open(FRAMES, AHEAD, _sound_freq)) {
      _mixer_exit();
      ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE, get_config_text("No Web Audio in this browser"));
      return -1;
   }
   sound_on = TRUE;
   return 0;
}

static void em_digi_exit(int input)
{
   (void)input;
   sound_on = FALSE;
   em_audio_close();
   _mixer_exit();
}

static int em_digi_buffer_size(void) { return FRAMES; }

DIGI_DRIVER digi_em = {
   .id = DIGI_EM,
   .name = empty_string,
   .desc = empty_string,
   .ascii_name = "Web Audio",
   .max_voices = MIXER_MAX_SFX,
   .def_voices = MIXER_DEF_SFX,
   .detect = em_digi_detect,
   .init = em_digi_init,
   .exit = em_digi_exit,
   .buffer_size = em_digi_buffer_size,
   .init_voice = _mixer_init_voice,
   .release_voice = _mixer_release_voice,
   .start_voice = em_start_voice,
   .stop_voice = _mixer_stop_voice,
   .loop_voice = _mixer_loop_voice,
   .get_position = _mixer_get_position,
   .set_position = _mixer_set_position,
   .get_volume = _mixer_get_volume,
   .set_volume = _mixer_set_volume,
   .ramp_volume = _mixer_ramp_volume,
   .stop_volume_ramp = _mixer_stop_volume_ramp,
   .get_frequency = _mixer_get_frequency,
   .set_frequency = _mixer_set_frequency,
   .sweep_frequency = _mixer_sweep_frequency,
   .stop_frequency_sweep = _mixer_stop_frequency_sweep,
   .get_pan = _mixer_get_pan,
   .set_pan = _mixer_set_pan,
   .sweep_pan = _mixer_sweep_pan,
   .stop_pan_sweep = _mixer_stop_pan_sweep,
   .set_echo = _mixer_set_echo,
   .set_tremolo = _mixer_set_tremolo,
   .set_vibrato = _mixer_set_vibrato,
};
