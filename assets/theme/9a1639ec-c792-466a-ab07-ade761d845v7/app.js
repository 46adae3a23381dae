'use strict';

// Halo: the period's progress as a ring around the clock. Everything shown
// comes from the state the app pushes; buttons call the app.

const TEXTS = {
  'zh-CN': {
    work: '专注', rest: '休息', pause: '暂停中', finish: '完成', waiting: '准备',
    round: (n, total) => `第 ${n} / ${total} 轮`, countUp: '正计时',
    pauseButton: '暂停', resumeButton: '继续', next: '下一段',
    weekdays: ['周日', '周一', '周二', '周三', '周四', '周五', '周六'],
    date: (d, w) => `${d.getMonth() + 1}月${d.getDate()}日 ${w}`,
  },
  'en-US': {
    work: 'Focus', rest: 'Rest', pause: 'Paused', finish: 'Done', waiting: 'Ready',
    round: (n, total) => `Round ${n} of ${total}`, countUp: 'Count-up',
    pauseButton: 'Pause', resumeButton: 'Resume', next: 'Next',
    weekdays: ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'],
    date: (d, w) => `${w}, ${['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'][d.getMonth()]} ${d.getDate()}`,
  },
};

const REST_COLOUR = '#26A69AFF';
const $ = (id) => document.getElementById(id);

function language(state) {
  const tag = (state.preference && state.preference.locale) || navigator.language || 'en-US';
  return tag.toLowerCase().startsWith('zh') ? 'zh-CN' : 'en-US';
}

function pad(n) { return String(n).padStart(2, '0'); }

function clockText(ms) {
  const seconds = Math.floor(Math.abs(ms) / 1000);
  const h = Math.floor(seconds / 3600);
  const m = Math.floor((seconds % 3600) / 60);
  return (h > 0 ? pad(h) + ':' : '') + pad(m) + ':' + pad(seconds % 60);
}

function setProgress(fraction) {
  const f = Math.min(1, Math.max(0, fraction));
  $('arc').style.strokeDasharray = `${(f * 1000).toFixed(1)} 1000`;
  const angle = f * 2 * Math.PI;
  $('knob').setAttribute('cx', (100 + 88 * Math.cos(angle)).toFixed(2));
  $('knob').setAttribute('cy', (100 + 88 * Math.sin(angle)).toFixed(2));
}

function render(state) {
  const t = TEXTS[language(state)];
  document.documentElement.lang = language(state);
  if (state.device && state.device.time) {
    const d = new Date(state.device.time);
    $('date').textContent = t.date(d, t.weekdays[d.getDay()]);
    const use24 = !state.preference || state.preference['24HourSystem'] !== 'false';
    $('wallClock').textContent = use24 ? pad(d.getHours()) + ':' + pad(d.getMinutes())
                                       : (d.getHours() % 12 || 12) + ':' + pad(d.getMinutes());
  }
  const mode = state.focusMode;
  const timer = state.timer;
  const status = state.status;
  if (!mode || !timer || !status) {
    document.body.className = 'waiting';
    $('statusText').textContent = t.waiting;
    $('pauseText').textContent = t.pauseButton;
    return;
  }
  const phase = status.focusStatus || 'work';
  const pomodoro = mode.workDuration >= 0;
  const remain = timer.currentRemainOrPastTimeInMillisecond;
  const overtime = pomodoro && remain <= 0 && (phase === 'work' || phase === 'rest') && !timer.isFinished;
  document.body.className = phase;
  const resting = phase === 'rest' || (phase === 'pause' && status.lastFocusStatus === 'rest');
  document.documentElement.style.setProperty('--accent', resting ? REST_COLOUR : (mode.color || '#FF7043FF'));

  $('statusText').textContent = t[timer.isFinished ? 'finish' : phase] || phase;
  const clock = (overtime ? '+' : '') + clockText(remain);
  $('clock').textContent = clock;
  $('clock').classList.toggle('long', clock.length > 6);
  $('round').textContent = pomodoro ? t.round(Math.max(1, timer.repeatCount), Math.max(1, mode.repeat)) : t.countUp;
  $('modeName').textContent = mode.name || '';

  if (pomodoro) setProgress(1 - Math.max(0, remain) / Math.max(1, timer.currentTotalTimeInMillisecond));
  else setProgress((Math.abs(remain) % 3600000) / 3600000);

  $('pauseText').textContent = phase === 'pause' ? t.resumeButton : t.pauseButton;
  $('nextText').textContent = t.next;
  $('next').hidden = !overtime;
  $('pause').hidden = overtime || (state.preference && state.preference.showFocusPause === 'false');
}

function onUpdate() {
  render(tarvo.getState());
}

function bind(id, group, name) {
  $(id).addEventListener('click', () => { tarvo.call([group, name]).catch(() => {}); });
}

bind('pause', 'action', 'togglePause');
bind('next', 'action', 'continuePeriod');
bind('floating', 'action', 'toggleFloating');
bind('fullscreen', 'action', 'toggleFullscreen');
bind('exit', 'action', 'exit');

render(tarvo.getState());
